/*
 * Checks translation from the table files to the label on screen: reading and loading tables,
 * choosing and storing a language, looking texts up, filling placeholders and revealing text in
 * part. The Chinese source text is itself the lookup key, so a text without an entry comes out as
 * written. Tables and current language are shared by the whole process, which is why the fixtures
 * reset them around every test. Tests that need files put the process id into their temporary
 * paths.
 */
#include "engine/text/Language.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/tween/RichTextReveal.h"
#include "engine/ui/UiText.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

// Keys are whole source texts, with markup and placeholders included, so a lookup has to pass
// exactly the same string.
LanguageTable English() {
  return {.code = "en",
          .name = "English",
          .texts = {{"设置", "Settings"},
                    {"火星", "Spark"},
                    {"还剩{0}个，共{1}个", "{0} of {1} left"},
                    {"看见<color=#ffd45a>塔</color>了吗？", "Do you see the <color=#ffd45a>tower</color>?"}}};
}

// Every test starts and ends in Chinese with no tables.
class LanguageTest : public testing::Test {
 protected:
  // Reset on both sides, so a test neither inherits a language from tests outside this fixture nor
  // leaves one behind, even when an assertion ends it early.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ClearLanguageTables();
    // The source language needs no table, so it can be chosen right after all tables are gone.
    SetLanguage(kSourceLanguage);
  }
};

TEST_F(LanguageTest, ChineseIsTheDefaultAndTextsPassThroughUntilASwitch) {
  EXPECT_EQ(CurrentLanguage(), "zh");
  EXPECT_EQ(Tr("设置"), "设置");
  AddLanguageTable(English());
  EXPECT_EQ(Tr("设置"), "设置") << "a table alone switches nothing";
  const std::uint64_t before = LanguageRevision();
  ASSERT_TRUE(SetLanguage("en"));
  // Only a difference is required, not a direction or a step.
  EXPECT_NE(LanguageRevision(), before);
  EXPECT_EQ(Tr("设置"), "Settings");
  EXPECT_EQ(Tr("看见<color=#ffd45a>塔</color>了吗？"), "Do you see the <color=#ffd45a>tower</color>?");
  EXPECT_EQ(Tr("3/10"), "3/10") << "what the table lacks is shown as written";
  EXPECT_EQ(Tr("旅人"), "旅人");
  // The pattern is translated first and filled afterwards, so the pieces land where the English
  // pattern has them.
  EXPECT_EQ(TrFormat("还剩{0}个，共{1}个", {"3", "8"}), "3 of 8 left");
  EXPECT_EQ(AvailableLanguages(), (std::vector<std::string>{"zh", "en"}));
  EXPECT_EQ(LanguageName("zh"), "中文");
  EXPECT_EQ(LanguageName("en"), "English");
  // Steps through the available languages and wraps around: English is the last of the two, so
  // Chinese follows, and further down English follows Chinese.
  EXPECT_EQ(NextLanguage(), "zh");
  LogCapture log;
  EXPECT_FALSE(SetLanguage("fr"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"fr\""));
  EXPECT_EQ(CurrentLanguage(), "en") << "an unknown language changes nothing";
  ASSERT_TRUE(SetLanguage("zh"));
  EXPECT_EQ(NextLanguage(), "en");
  EXPECT_EQ(TrFormat("还剩{0}个，共{1}个", {"3", "8"}), "还剩3个，共8个");
}

TEST_F(LanguageTest, PlaceholdersTakeTheirPiecesAndLeaveTheRest) {
  const std::vector<std::string> args = {"a", "b"};
  // A number without a piece, such as {2} with two pieces, stays as written, and so do lone or
  // unclosed braces. Digits are read as a number, so {00} is piece 0. The 20-digit number is
  // larger than 64 bits hold and must stay too, not wrap around to a valid index.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"{0}-{1}-{0}", "a-b-a"}, {"{2} {1}", "{2} b"}, {"{", "{"},   {"{}", "{}"},     {"{x}", "{x}"},
      {"{1", "{1"},             {"}{0}{", "}a{"},    {"{00}", "a"}, {"{99999999999999999999}", "{99999999999999999999}"},
  };
  for (const auto& [pattern, filled] : cases) EXPECT_EQ(FillPlaceholders(pattern, args), filled) << pattern;
}

TEST_F(LanguageTest, ALabelPutTogetherFromPiecesFollowsTheLanguage) {
  AddLanguageTable(English());
  UiText label;
  // The second piece is itself a key of the table, while "3" has no entry. This shows that pieces
  // are looked up one by one.
  label.SetTextFormat("还剩{0}个，共{1}个", {"3", "设置"});
  EXPECT_EQ(label.text(), "还剩3个，共设置个");
  EXPECT_EQ(label.shownText(), "还剩3个，共设置个");
  // Nothing is set on the label after the switch; it has to notice the new language by itself.
  SetLanguage("en");
  EXPECT_EQ(label.text(), "还剩3个，共设置个") << "as written, whatever the language";
  EXPECT_EQ(label.shownText(), "3 of Settings left") << "the pattern and each piece in English";
  // Setting a plain text must drop the pattern and its pieces, or the label would go on showing
  // the old combination.
  label.SetText("火星");
  EXPECT_EQ(label.shownText(), "Spark") << "a plain text again";
}

// Faults come in two grades. When the JSON, the language code or the texts as a whole are
// unusable, no table comes out; a bad entry, a missing name or an unknown field is reported and
// the rest of the table is kept.
TEST_F(LanguageTest, ABadTableNamesItsFileAndEntryAndKeepsWhatIsGood) {
  struct Case {
    const char* what;
    const char* json;
    bool table;                        // a table comes out
    std::vector<const char*> problems;  // each must appear in some problem
  };
  const std::vector<Case> cases = {
      {"good", R"({"language":"en","name":"English","texts":{"设置":"Settings"}})", true, {}},
      {"not JSON", R"({"language":"en",)", false, {"Text/en.json: not JSON"}},
      {"a number beyond a double", R"({"language":"en","n":95555e1695555e16})", false, {"Text/en.json: not JSON"}},
      {"not an object", R"(["设置"])", false, {"Text/en.json: the table is a list"}},
      {"no code", R"({"name":"English","texts":{}})", false, {"field \"language\": missing"}},
      {"another code", R"({"language":"fr","name":"Français","texts":{}})", false, {"named for \"en\""}},
      {"no texts", R"({"language":"en","name":"English"})", false, {"field \"texts\": missing"}},
      {"texts a list", R"({"language":"en","name":"English","texts":[]})", false, {"field \"texts\": a list"}},
      {"no name", R"({"language":"en","texts":{"设置":"Settings"}})", true, {"field \"name\": missing"}},
      {"a number for a text",
       R"({"language":"en","name":"English","texts":{"设置":"Settings","音量":3}})",
       true,
       {"Text/en.json: entry \"音量\": the number 3"}},
      {"an empty translation", R"({"language":"en","name":"English","texts":{"音量":""}})", true,
       {"entry \"音量\": the text \"\""}},
      {"a lost placeholder", R"({"language":"en","name":"English","texts":{"还剩{0}个":"some left"}})", true,
       {"entry \"还剩{0}个\"", "{0}"}},
      {"an unknown field", R"({"language":"en","name":"English","texts":{},"version":2})", true,
       {"field \"version\": unknown"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last argument is the code the file is named for, so a table that declares "fr" is
    // refused here.
    const LanguageTableRead read = ReadLanguageTable(c.json, "Text/en.json", "en");
    EXPECT_EQ(read.table.has_value(), c.table);
    // Holds in both directions: the good table must report nothing, and every other case must
    // report something.
    EXPECT_EQ(read.problems.empty(), c.problems.empty());
    for (const char* expected : c.problems) {
      bool found = false;
      // Any one problem may hold the expected words, so the order of the problems does not matter.
      for (const std::string& p : read.problems) found = found || p.find(expected) != std::string::npos;
      EXPECT_TRUE(found) << "no problem says: " << expected << (read.problems.empty() ? "" : "; first: ")
                         << (read.problems.empty() ? "" : read.problems.front());
    }
    if (read.table) {
      // Can be checked for every table that came out, because the cases use these two keys only
      // for bad entries.
      EXPECT_EQ(read.table->texts.count("音量"), 0u) << "a bad entry is left out";
      EXPECT_EQ(read.table->texts.count("还剩{0}个"), 0u);
    }
  }
}

// Adds two root folders, each with its own Text folder, so that tables of the same language can
// compete. The process id in the name keeps runs at the same time apart.
class LanguageFilesTest : public LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    dir_ = fs::temp_directory_path() / ("kw-language-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left, so no old table is
    // picked up.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "a" / "Text");
    fs::create_directories(dir_ / "b" / "Text");
  }
  void TearDown() override {
    fs::remove_all(dir_);
    LanguageTest::TearDown();
  }
  // Opening truncates the file, which the test below relies on when it spoils a table already
  // written.
  void Write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }
  fs::path dir_;
};

TEST_F(LanguageFilesTest, TablesComeFromTheRootsAndABrokenOneFallsBackToChinese) {
  Write("a/Text/en.json", R"({"language":"en","name":"English","texts":{"设置":"Settings"}})");
  Write("b/Text/en.json", R"({"language":"en","name":"Other English","texts":{"设置":"Options"}})");
  Write("b/Text/de.json", R"({"language":"de","name":"Deutsch","texts":{"设置":"Einstellungen"}})");
  // Two and not three: English is found in both roots but counts once, and the root that does not
  // exist is passed over.
  EXPECT_EQ(LoadLanguageTables({dir_ / "a", dir_ / "b", dir_ / "none"}), 2u);
  // Chinese comes first and the others follow by code, so German precedes English although English
  // was found in the earlier root.
  EXPECT_EQ(AvailableLanguages(), (std::vector<std::string>{"zh", "de", "en"}));
  ASSERT_TRUE(SetLanguage("en"));
  EXPECT_EQ(Tr("设置"), "Settings") << "the first root wins";

  // The English table is spoiled and read again: the game goes back to Chinese and says why.
  Write("a/Text/en.json", R"({"language":"en","name":"English","texts":{"设置":)");
  LogCapture log;
  // Loading again replaces the tables. English is the current language at this point and loses its
  // table, so the fallback must happen inside this call.
  EXPECT_EQ(LoadLanguageTables({dir_ / "a"}), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, (dir_ / "a" / "Text" / "en.json").string() + ": not JSON"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is not offered"));
  EXPECT_EQ(CurrentLanguage(), "zh");
  EXPECT_EQ(Tr("设置"), "设置");
}

TEST_F(LanguageTest, TheLocaleNamesTheLanguage) {
  // The code is the part before the first "_", "-", "." or "@", in lower case. "C" and "POSIX"
  // name no language and give an empty code, as does "x?y". German is recognised without a German
  // table, so whether the game offers a language is decided elsewhere.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"en_GB.UTF-8", "en"}, {"en", "en"},    {"en-US", "en"}, {"zh_CN.UTF-8", "zh"}, {"zh-TW", "zh"},
      {"de_DE@euro", "de"},  {"C.UTF-8", ""}, {"POSIX", ""},   {"", ""},              {"EN_us", "en"},
      {"x?y", ""},
  };
  for (const auto& [locale, code] : cases) EXPECT_EQ(LanguageOfLocale(locale), code) << locale;
}

class LanguagePrefsTest : public LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    // Must follow the base SetUp, which clears all tables.
    AddLanguageTable(English());
    file_ = fs::temp_directory_path() / ("kw-language-prefs-" + std::to_string(::getpid()) + ".json");
    // Each test starts with nothing stored; removing a file that is not there is no error.
    fs::remove(file_);
  }
  void TearDown() override {
    fs::remove(file_);
    LanguageTest::TearDown();
  }
  fs::path file_;
};

TEST_F(LanguagePrefsTest, TheFirstStartFollowsTheSystemAndASwitchIsKept) {
  Prefs prefs(file_);
  // An unrelated setting in the same file; the end of the test checks that storing the language
  // did not lose it.
  prefs.SetString("AudioMixerVolume", "-6");
  EXPECT_EQ(ChooseLanguage(&prefs, "en"), "en") << "nothing stored: the system's language";
  EXPECT_FALSE(prefs.HasKey(std::string(kLanguagePrefsKey))) << "following the system stores nothing";
  EXPECT_EQ(ChooseLanguage(&prefs, "fr"), "zh") << "a system language the game lacks: Chinese";
  EXPECT_EQ(ChooseLanguage(nullptr, "en"), "en");

  ASSERT_TRUE(SwitchLanguage("en", &prefs));
  // A refused switch must leave the stored "en" alone, which the second Prefs below confirms.
  EXPECT_FALSE(SwitchLanguage("fr", &prefs));
  ASSERT_TRUE(prefs.Save());
  // Moves away from English, so the answer below can only come from the saved file and not from
  // the current language.
  SetLanguage("zh");
  Prefs again(file_);
  EXPECT_EQ(ChooseLanguage(&again, "zh"), "en") << "the player's choice wins over the system";
  EXPECT_EQ(again.GetString("AudioMixerVolume"), "-6");
}

TEST_F(LanguagePrefsTest, ABadStoredLanguageWarnsAndLosesNothingElse) {
  // The last value begins with a valid code, so the stored text must match as a whole and not just
  // by its start.
  for (const char* stored : {"fr", "", "\xff\xfe", "en; rm -rf /"}) {
    SCOPED_TRACE(stored);
    Prefs prefs(file_);
    prefs.SetString(std::string(kLanguagePrefsKey), stored);
    prefs.SetString("PlayerBurningTime", "120");
    LogCapture log;
    EXPECT_EQ(ChooseLanguage(&prefs, "en"), "en") << "the system's language instead";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "key \"Language\""));
    EXPECT_EQ(prefs.GetString("PlayerBurningTime"), "120");
    EXPECT_EQ(prefs.GetString(std::string(kLanguagePrefsKey)), stored) << "the store is left as it is";
  }
}

TEST_F(LanguageTest, ALabelShowsItsTextInTheCurrentLanguageAndRevealsTheSameShare) {
  AddLanguageTable(English());
  UiText label;
  label.SetText("设置");
  EXPECT_EQ(label.shownText(), "设置");
  SetLanguage("en");
  EXPECT_EQ(label.text(), "设置") << "the label keeps the text as written";
  EXPECT_EQ(label.shownText(), "Settings");

  const std::string line = "看见<color=#ffd45a>塔</color>了吗？";  // six characters
  const std::string english = "Do you see the <color=#ffd45a>tower</color>?";  // 21 characters
  struct Step {
    std::size_t written, shown;
  };
  // The shown count is the same share of the English text, rounded down: 3 of 6 gives 21 * 3 / 6 =
  // 10.5, so 10, and 5 of 6 gives 17.5, so 17. Nothing out shows nothing, and the full line shows
  // all 21.
  for (const Step s : {Step{0, 0}, Step{3, 10}, Step{5, 17}, Step{6, 21}}) {
    SCOPED_TRACE(s.written);
    label.SetText(line, s.written);
    EXPECT_EQ(label.text(), RevealRichText(line, s.written)) << "the text as written, as far as it is out";
    EXPECT_EQ(label.fullText(), line);
    EXPECT_EQ(label.shownText(), RevealRichText(english, s.shown));
    UiText copy;
    // The copy must take over how far the text is revealed as well as the text itself.
    copy.CopyTextOf(label);
    EXPECT_EQ(copy.shownText(), label.shownText());
    SetLanguage("zh");
    EXPECT_EQ(label.shownText(), RevealRichText(line, s.written)) << "a switch halfway shows at once";
    // Back to English, as the next step expects its shown count in that language.
    SetLanguage("en");
  }
  // Two of five characters, with no translation to scale the count to.
  label.SetText("又一簇火苗", 2);
  EXPECT_EQ(label.shownText(), "又一") << "a text the table lacks is revealed as written";
}

}  // namespace
}  // namespace kw
