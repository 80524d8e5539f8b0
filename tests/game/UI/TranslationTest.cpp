// The English table against the game's own texts: every text the data and the code show has
// its translation, every translation belongs to a text the game has, and the game's font draws
// every character of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/text/Font.h"
#include "engine/text/Language.h"
#include "engine/text/Utf8.h"
#include "game/Game/GameManager.h"
#include "game/UI/BugReportController.h"
#include "game/UI/ControlsPage.h"
#include "game/Game/GameSceneController.h"

namespace {

namespace fs = std::filesystem;

// One matching character is enough, and an empty text gives false. The first range takes in CJK
// punctuation, kana and the common ideographs, the second the full-width forms: 一 (U+4E00) counts,
// while … (U+2026) and — (U+2014) lie outside both and do not make a text Chinese.
bool HasChinese(const std::string& text) {
  for (const char32_t c : kw::DecodeUtf8(text))
    if ((c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF)) return true;
  return false;
}

// Every string of the JSON that holds Chinese, and every text of a UiText (the start menu's
// "KINDLEWOOD" too): what the data shows the player.
void CollectTexts(const nlohmann::json& json, std::set<std::string>& texts) {
  if (json.is_string()) {
    if (HasChinese(json.get<std::string>())) texts.insert(json.get<std::string>());
  } else if (json.is_object()) {
    // A UiText's text goes in without the Chinese test. is_string comes before get, which throws
    // on another type. A Chinese text is met again as a plain string in the loop below, and the
    // set keeps it once.
    if (json.value("type", "") == "UiText" && json.contains("text") && json["text"].is_string() &&
        !json["text"].get<std::string>().empty())
      texts.insert(json["text"].get<std::string>());
    for (const auto& [key, value] : json.items()) CollectTexts(value, texts);
  } else if (json.is_array()) {
    for (const auto& value : json) CollectTexts(value, texts);
  }
}

std::set<std::string> GameTexts() {
  std::set<std::string> texts = {GameSceneController::kOpening, GameManager::kEndingAMessage,
                                 GameManager::kEndingBMessage,       BugReportController::kSaved,
                                 BugReportController::kDownloaded,   BugReportController::kFailed,
                                 ControlsPage::kWaitingForKey,       ControlsPage::kWaitingForPad,
                                 ControlsPage::kChosen,              ControlsPage::kTaken,
                                 ControlsPage::kReset,               ControlsPage::kNone};
  for (const ControlsPage::Entry& entry : ControlsPage::Entries()) texts.insert(entry.name);
  for (const auto& entry : fs::recursive_directory_iterator(KW_ASSETS_DIR)) {
    const fs::path& file = entry.path();
    // A table's values are translations, not source texts: one with Chinese left in it would
    // otherwise count as a text of the game. Only the name of the direct parent folder is
    // compared.
    if (file.extension() != ".json" || file.parent_path().filename() == "Text") continue;
    std::ifstream in(file, std::ios::binary);
    CollectTexts(nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {})), texts);
  }
  return texts;
}

// The language is shared by the whole process, so the fixture switches to English for one test and
// back again. TearDown runs even when an ASSERT in SetUp fails.
class EnglishTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Created before the load, so that it sees what the load logs.
    kw::LogCapture log;
    ASSERT_GE(kw::LoadLanguageTables({KW_ASSETS_DIR}), 1u);
    EXPECT_EQ(log.Count(kw::LogLevel::Error), 0u) << "the table reads without a problem";
    ASSERT_TRUE(kw::SetLanguage("en"));
  }
  void TearDown() override { kw::SetLanguage(kw::kSourceLanguage); }
};

TEST_F(EnglishTable, EveryTextTheGameShowsHasItsEnglishAndEveryEntryATextOfTheGame) {
  const std::set<std::string> texts = GameTexts();
  // Keeps the loop below from passing on next to nothing: the twelve constants GameTexts starts
  // with do not reach this number.
  EXPECT_GT(texts.size(), 40u) << "the data's texts were found";
  for (const std::string& text : texts) {
    const std::string english = kw::Tr(text);
    // Tr is expected to hand back the source when there is no entry. An entry equal to its source
    // fails as well.
    EXPECT_NE(english, text) << "no English for \"" << text << "\"";
    EXPECT_FALSE(HasChinese(english)) << "\"" << english << "\" is still Chinese";
  }
  // The other direction needs the table's keys, so the file is read directly instead of through
  // Tr.
  std::ifstream in(fs::path(KW_ASSETS_DIR) / "Text" / "en.json", std::ios::binary);
  const nlohmann::json table = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  for (const auto& [source, english] : table["texts"].items())
    EXPECT_TRUE(texts.count(source)) << "\"" << source << "\" (\"" << english.get<std::string>()
                                     << "\") is no longer a text of the game";
}

// The game's CJK font draws its punctuation (…, “ ”, —) at full width: English keeps to ASCII's.
bool FullWidthPunctuation(char32_t c) {
  // The dash, the ellipsis and the curly quotes lie outside HasChinese's ranges, so the test above
  // lets them through and this one has to catch them.
  return c == U'\u2014' || c == U'\u2026' || (c >= U'\u2018' && c <= U'\u201F') || (c >= 0x3000 && c <= 0x303F) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

TEST_F(EnglishTable, TheGamesFontDrawsEveryCharacterOfTheEnglish) {
  const kw::Font* font = kw::Font::Default();
  ASSERT_NE(font, nullptr);
  for (const std::string& text : GameTexts()) {
    for (const char32_t c : kw::DecodeUtf8(kw::Tr(text))) {
      // These two have nothing to draw, so they need no glyph.
      if (c == '\n' || c == ' ') continue;
      EXPECT_FALSE(FullWidthPunctuation(c)) << "U+" << std::hex << static_cast<unsigned>(c) << " of \""
                                            << kw::Tr(text) << "\" is drawn full width";
      EXPECT_TRUE(font->HasGlyph(c)) << "U+" << std::hex << static_cast<unsigned>(c) << " of \"" << kw::Tr(text)
                                     << "\"";
    }
  }
}

}  // namespace
