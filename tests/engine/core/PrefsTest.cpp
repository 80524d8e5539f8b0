/*
 * Runs the string store Prefs against real files in a temporary folder. The fixture makes the
 * folder and the file path; a test prepares the disk with WriteFile, constructs a Prefs, which
 * loads in its constructor, and then compares the disk through ReadFile, FolderContents or a
 * second Prefs. Because loading already logs, a LogCapture has to exist before the Prefs whose
 * messages it counts. Two parameterized suites run the same body over tables of corrupt files and
 * of saves that must fail. The last part checks the default path under temporarily changed
 * environment variables.
 */
#include "engine/core/Prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  // Binary mode keeps the bytes as they are, so even invalid UTF-8 compares exactly. A file that
  // cannot be opened reads as an empty string.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& text) {
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before a Prefs reads it.
  std::ofstream(file, std::ios::binary) << text;
}

// Directory order is unspecified, hence the sort. Comparing the whole list with "prefs.json" also
// shows that no temporary or set-aside file was left behind.
std::vector<std::string> FolderContents(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets a fresh, empty folder of its own.
class PrefsTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Names of parameterized tests contain slashes, as in "Cases/PrefsCorruptFile", which would
    // otherwise turn into nested folders. The process id keeps test processes running at the same
    // time apart.
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = fs::temp_directory_path() / ("kw-prefs-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Only the path is set here; the file does not exist until a test or a Save writes it.
    file_ = dir_ / "prefs.json";
  }
  // This also removes a read-only file, since on POSIX deleting needs write permission on the
  // folder, not on the file.
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  fs::path file_;
};

TEST_F(PrefsTest, ValuesSurviveSaveAndReload) {
  // The values are plain text to the store: "0.8" must not come back as a number, and the quotes
  // and backslashes of the nested JSON must survive being escaped once more.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"volume", "0.8"},
      {"玩家名字", "小火苗"},
      {"inventory", R"({"items":[{"id":3,"count":2}],"note":"a \"quoted\" line\nand more"})"},
      {"empty", ""},
      {"", "empty key"},
  };
  {
    Prefs prefs(file_);
    for (const auto& [key, value] : values) prefs.SetString(key, value);
    EXPECT_TRUE(prefs.dirty());
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.dirty());
  }
  EXPECT_EQ(FolderContents(dir_), std::vector<std::string>{"prefs.json"});

  LogCapture log;
  Prefs reloaded(file_);
  EXPECT_TRUE(log.records().empty());
  EXPECT_FALSE(reloaded.dirty());
  for (const auto& [key, value] : values) {
    // HasKey is asked as well as GetString, so that a stored empty value is told apart from a
    // missing key.
    EXPECT_TRUE(reloaded.HasKey(key)) << key;
    EXPECT_EQ(reloaded.GetString(key, "fallback"), value) << key;
  }
  EXPECT_FALSE(reloaded.HasKey("missing"));
  EXPECT_EQ(reloaded.GetString("missing", "fallback"), "fallback");
  EXPECT_EQ(reloaded.GetString("missing"), "");
}

TEST_F(PrefsTest, DeletesAreSavedToo) {
  Prefs prefs(file_);
  prefs.SetString("a", "1");
  prefs.SetString("b", "2");
  prefs.SetString("c", "3");
  ASSERT_TRUE(prefs.Save());

  prefs.DeleteKey("b");
  prefs.SetString("c", "changed");
  ASSERT_TRUE(prefs.Save());
  // A second store reads the disk, so these checks see what was saved and not what prefs holds in
  // memory.
  Prefs afterDelete(file_);
  EXPECT_EQ(afterDelete.GetString("a"), "1");
  EXPECT_FALSE(afterDelete.HasKey("b"));
  EXPECT_EQ(afterDelete.GetString("c"), "changed");

  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("a"));
  ASSERT_TRUE(prefs.Save());
  // Clearing the store writes an empty JSON object; the file itself stays.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file_)), nlohmann::json::object());
}

TEST_F(PrefsTest, OnlyRealChangesMakeTheStoreDirty) {
  Prefs prefs(file_);
  prefs.DeleteKey("absent");
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.dirty());

  prefs.SetString("k", "v");
  ASSERT_TRUE(prefs.Save());
  prefs.SetString("k", "v");
  EXPECT_FALSE(prefs.dirty());

  // Nothing changed, so nothing is written.
  fs::remove(file_);
  // With the file removed, a write would be visible as its return. True here means that nothing
  // failed, not that something was written.
  EXPECT_TRUE(prefs.Save());
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(PrefsTest, SaveIfDueCoalescesChangesAndTellsAfterEachWrite) {
  Prefs prefs(file_);
  int writes = 0;
  // The callback holds a reference to writes, so the counter has to live as long as saves can
  // happen.
  prefs.SetAfterWrite([&] { ++writes; });
  EXPECT_TRUE(prefs.SaveIfDue(0.0));  // nothing changed: nothing written
  EXPECT_EQ(writes, 0);
  EXPECT_FALSE(fs::exists(file_));

  prefs.SetString("k", "1");
  EXPECT_TRUE(prefs.SaveIfDue(10.0));  // the first change is written at once
  EXPECT_EQ(writes, 1);
  prefs.SetString("k", "2");
  // Writes are spaced from the last write at 10.0: 10.1 and 10.2 are held off, while 10.25 is late
  // enough. A change held off still returns true and stays dirty. Both 10.0 and 10.25 are exact in
  // binary, so rounding cannot tip the last step.
  EXPECT_TRUE(prefs.SaveIfDue(10.1));  // too soon after the last write
  prefs.SetString("k", "3");
  EXPECT_TRUE(prefs.SaveIfDue(10.2));
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(prefs.dirty());
  EXPECT_EQ(Prefs(file_).GetString("k"), "1");
  EXPECT_TRUE(prefs.SaveIfDue(10.25));  // the burst is written once
  EXPECT_EQ(writes, 2);
  EXPECT_FALSE(prefs.dirty());
  EXPECT_EQ(Prefs(file_).GetString("k"), "3");

  prefs.SetString("k", "4");
  // The last write was at 10.25, so the elapsed time is -7.25; a plain "less than the interval"
  // test would block writing until the clock caught up.
  EXPECT_TRUE(prefs.SaveIfDue(3.0));  // a clock that went back does not hold the write off
  EXPECT_EQ(writes, 3);
  prefs.SetString("k", "5");
  EXPECT_TRUE(prefs.Save());  // the immediate flush ignores the interval
  EXPECT_EQ(writes, 4);
}

TEST_F(PrefsTest, MissingFileGivesAnEmptyStoreQuietly) {
  LogCapture log;
  Prefs prefs(file_);
  EXPECT_EQ(prefs.path(), file_);
  EXPECT_FALSE(prefs.HasKey("anything"));
  // A missing file leaves the store clean, unlike a corrupt one, which leaves it dirty.
  EXPECT_FALSE(prefs.dirty());
  EXPECT_TRUE(log.records().empty());
}

struct CorruptCase {
  const char* name;
  std::string text;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CorruptCase. It prints the case name in place of raw bytes.
void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.name; }

class PrefsCorruptFile : public PrefsTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorruptFile, IsMovedAsideWithOneWarningAndTheStoreStartsEmpty) {
  const std::string bad = GetParam().text;
  const fs::path older = dir_ / "prefs.json.corrupt";
  // The plain ".corrupt" name is already taken by the older copy, so the new one must move on to
  // ".corrupt.1" and leave the older one alone.
  const fs::path corrupt = dir_ / "prefs.json.corrupt.1";
  WriteFile(file_, bad);
  WriteFile(older, "an older bad copy");

  {
    LogCapture log;
    Prefs prefs(file_);
    // In the NonStringValue case "a" is a valid entry, yet it must be absent too: one bad value
    // rejects the whole file.
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("b"));

    // Counting all records and then the warnings shows that the single message is the warning,
    // with no error beside it.
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, file_.string()));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, corrupt.string()));
    EXPECT_EQ(ReadFile(corrupt), bad);
    EXPECT_FALSE(fs::exists(file_));

    prefs.SetString("a", "fresh");
    ASSERT_TRUE(prefs.Save());
  }

  LogCapture log;
  Prefs reloaded(file_);
  EXPECT_TRUE(log.records().empty());
  EXPECT_EQ(reloaded.GetString("a"), "fresh");
  EXPECT_EQ(ReadFile(corrupt), bad);
  EXPECT_EQ(ReadFile(older), "an older bad copy");
}

TEST_P(PrefsCorruptFile, NextSaveRestoresAGoodFileEvenWithoutChanges) {
  WriteFile(file_, GetParam().text);
  LogCapture log;
  Prefs prefs(file_);
  // The bad file has been moved aside, so the store counts as changed without any SetString;
  // otherwise Save would skip the write and leave no file.
  EXPECT_TRUE(prefs.dirty());
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file_)), nlohmann::json::object());
}

// The cases range from broken syntax to valid JSON of the wrong shape. An existing file without
// content counts as corrupt, not as missing. The last argument names each test after its case, so
// names must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsCorruptFile,
    testing::Values(CorruptCase{"NotJson", R"({"a": "x", )"},
                    CorruptCase{"JsonArray", R"(["a", "x"])"},
                    CorruptCase{"NonStringValue", R"({"a": "x", "b": 3})"},
                    CorruptCase{"NestedObject", R"({"a": {"b": "x"}})"},
                    CorruptCase{"EmptyFile", ""},
                    CorruptCase{"InvalidUtf8", "{\"a\": \"\xff\xfe\"}"}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

TEST_F(PrefsTest, EveryCorruptStoreGetsAKeptCopyOfItsOwn) {
  const std::vector<std::string> bad = {"first {", "second [", "third \"", "fourth"};
  for (const std::string& text : bad) {
    WriteFile(file_, text);
    LogCapture log;
    Prefs prefs(file_);
    EXPECT_EQ(prefs.access(), Prefs::Access::Writable);
    ASSERT_TRUE(prefs.Save());
  }
  // The first copy has no number and the later ones count from 1, so bad[0] is in ".corrupt" and
  // bad[3] in ".corrupt.3".
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.corrupt"), bad[0]);
  for (std::size_t i = 1; i < bad.size(); ++i)
    EXPECT_EQ(ReadFile(dir_ / ("prefs.json.corrupt." + std::to_string(i))), bad[i]);
}

TEST_F(PrefsTest, AReadOnlyStoreIsReadAndNeverWritten) {
  WriteFile(file_, R"({"kept": "yes"})");
  // Replacing a file by renaming another over it needs write permission only on the folder, so the
  // store has to respect the file's missing write bit itself.
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  LogCapture log;
  Prefs prefs(file_);
  EXPECT_EQ(prefs.access(), Prefs::Access::ReadOnly);
  EXPECT_EQ(prefs.GetString("kept"), "yes");
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "read-only"));
  EXPECT_NE(prefs.problem().find(file_.string()), std::string::npos);

  prefs.SetString("kept", "changed");
  EXPECT_TRUE(prefs.Save());  // respected: not a failure
  EXPECT_TRUE(prefs.SaveIfDue(100.0));
  EXPECT_EQ(ReadFile(file_), R"({"kept": "yes"})");
  // The write bit is still off, so the file was not swapped for a new one with default
  // permissions.
  EXPECT_EQ(fs::status(file_).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(FolderContents(dir_), std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsTest, AnUnreadableStoreIsLeftAsItIsAndSavingFailsOnce) {
  // A folder where the file should be cannot be read (as a privileged test run can read any
  // file, the folder stands for every unreadable store; the scenario tests deny a real read).
  fs::create_directories(file_);
  WriteFile(file_ / "inside", "the player's things");
  LogCapture log;
  Prefs prefs(file_);
  EXPECT_EQ(prefs.access(), Prefs::Access::Unreadable);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_NE(prefs.problem().find("not saved"), std::string::npos);

  // Dropping the error logged while loading makes the count below cover the three failed saves
  // alone.
  log.Clear();
  prefs.SetString("package", "[]");
  EXPECT_FALSE(prefs.Save());
  EXPECT_FALSE(prefs.SaveIfDue(1.0));
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // the same failure is told once
  EXPECT_EQ(ReadFile(file_ / "inside"), "the player's things");
  EXPECT_EQ(FolderContents(dir_), std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsTest, SaveCreatesMissingFolders) {
  const fs::path nested = dir_ / "config" / "kindlewood" / "prefs.json";
  Prefs prefs(nested);
  prefs.SetString("k", "v");
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Prefs(nested).GetString("k"), "v");
  EXPECT_EQ(FolderContents(nested.parent_path()), std::vector<std::string>{"prefs.json"});
}

// The prepare step is a plain function pointer, so its lambdas cannot capture and get the test
// folder as an argument. It runs before the Prefs is constructed.
struct SaveFailureCase {
  const char* name;
  fs::path file;                  // relative to the test folder
  void (*prepare)(const fs::path& dir);
};
void PrintTo(const SaveFailureCase& c, std::ostream* out) { *out << c.name; }

class PrefsSaveFailure : public PrefsTest, public testing::WithParamInterface<SaveFailureCase> {};

TEST_P(PrefsSaveFailure, ReturnsFalseLogsOneErrorAndKeepsWhatWasThere) {
  GetParam().prepare(dir_);
  const fs::path file = dir_ / GetParam().file;
  // For "blocker/prefs.json" the parent is a file; the standard library treats that path as not
  // found, so this gives false and does not throw.
  const std::string before = fs::is_regular_file(file) ? ReadFile(file) : "";

  LogCapture log;
  Prefs prefs(file);
  log.Clear();
  prefs.SetString("k", "v");
  EXPECT_FALSE(prefs.Save());
  // Staying dirty after a failure lets a later Save try again.
  EXPECT_TRUE(prefs.dirty());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));

  if (fs::is_regular_file(file)) {
    EXPECT_EQ(ReadFile(file), before);
  }
  if (fs::is_directory(file)) {
    EXPECT_TRUE(fs::exists(file / "inside"));
  }
  // A temporary file of our own making never stays behind.
  const fs::path temp = fs::path(file) += ".tmp";
  // In TempFileCannotBeWritten the ".tmp" path is a folder made by the case itself, so it is left
  // out of this check.
  if (!fs::is_directory(temp)) {
    EXPECT_FALSE(fs::exists(temp));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsSaveFailure,
    testing::Values(
        SaveFailureCase{"TargetIsAFolder", "prefs.json",
                        [](const fs::path& dir) {
                          fs::create_directories(dir / "prefs.json");
                          WriteFile(dir / "prefs.json" / "inside", "x");
                        }},
        SaveFailureCase{"ParentIsAFile", "blocker/prefs.json",
                        [](const fs::path& dir) { WriteFile(dir / "blocker", "x"); }},
        SaveFailureCase{"TempFileCannotBeWritten", "prefs.json",
                        [](const fs::path& dir) {
                          WriteFile(dir / "prefs.json", R"({"old": "value"})");
                          // A folder with something in it can neither be opened as a file nor be
                          // deleted by a simple remove.
                          fs::create_directories(dir / "prefs.json.tmp" / "inside");
                        }}),
    [](const testing::TestParamInfo<SaveFailureCase>& info) { return info.param.name; });

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied, because the pointer from getenv may become invalid once the
    // variable is changed. An unset variable stays nullopt, which is distinct from an empty one.
    if (const char* old = std::getenv(name)) old_ = old;
    Apply(value);
  }
  ~ScopedEnv() { Apply(old_); }
  // A copy would restore the old value a second time, possibly after a later change.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PrefsDefaultPath, FollowsXdgConfigHomeThenHome) {
  struct Case {
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  // An unset, an empty and a relative XDG_CONFIG_HOME all fall back to ".config" under HOME. With
  // neither variable set the result is a bare file name, relative to the working directory.
  const std::vector<Case> cases = {
      {"/tmp/xdg", "/home/u", "/tmp/xdg/kindlewood/prefs.json"},
      {std::nullopt, "/home/u", "/home/u/.config/kindlewood/prefs.json"},
      {"", "/home/u", "/home/u/.config/kindlewood/prefs.json"},
      {"relative/config", "/home/u", "/home/u/.config/kindlewood/prefs.json"},
      {std::nullopt, std::nullopt, "kindlewood-prefs.json"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(Prefs::DefaultPath(), c.expected)
        << "XDG_CONFIG_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace kw
