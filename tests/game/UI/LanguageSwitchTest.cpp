// The settings' language switch on the real HUD: a tap shows every text in the other language
// at once, the line being revealed too, and keeps the choice in the preference store.

#include <gtest/gtest.h>

#include <string>

#include "engine/dialogue/Flowchart.h"
#include "engine/text/Language.h"
#include "engine/ui/LanguageSwitch.h"
#include "engine/ui/UiText.h"
#include "tests/game/UI/GameSceneFixture.h"

namespace {

class LanguageSwitchTest : public gametest::GameSceneTest {
 protected:
  void SetUp() override {
    kw::LoadLanguageTables({KW_ASSETS_DIR});
    kw::SetLanguage(kw::kSourceLanguage);
    GameSceneTest::SetUp();
  }
  void TearDown() override { kw::SetLanguage(kw::kSourceLanguage); }

  const kw::UiText& Text(const std::string& path) { return *Object(path).GetComponent<kw::UiText>(); }
  std::string Shown(const std::string& path) { return Text(path).shownText(); }
  void Switch() {
    Object("HUD/SettingCanvas/Panel/LanguageButton").GetComponent<kw::LanguageSwitch>()->Switch();
    Step();
  }
};

TEST_F(LanguageSwitchTest, ATapOnTheSwitchChangesTheLanguageBackAndForth) {
  Tap("HUD/SettingButton");
  for (const char* expected : {"en", "zh", "en"}) {
    Tap("HUD/SettingCanvas/Panel/LanguageButton");
    EXPECT_EQ(kw::CurrentLanguage(), expected);
    EXPECT_EQ(prefs.GetString(std::string(kw::kLanguagePrefsKey)), expected);
  }
  Tap("HUD/SettingCanvas/Panel/ExitButton");
  EXPECT_EQ(Shown("HUD/SettingCanvas/ExitMenu/ExitPanel/ConfirmButton/Label"), "Leave");
}

TEST_F(LanguageSwitchTest, ATapShowsEveryTextInTheOtherLanguageAtOnceAndKeepsTheChoice) {
  Tap("HUD/SettingButton");
  auto* flowchart = world.FindObjectOfType<kw::Flowchart>();
  ASSERT_NE(flowchart, nullptr);
  ASSERT_TRUE(flowchart->ExecuteBlock("traveler"));
  StepSeconds(0.5f);  // the first line is half out
  const std::string half = Text("HUD/Dialogue/Panel/Box/Text").text();
  ASSERT_FALSE(half.empty());
  ASSERT_LT(half.size(), Text("HUD/Dialogue/Panel/Box/Text").fullText().size());

  const std::string button = "HUD/SettingCanvas/Panel/LanguageButton/Label";
  EXPECT_EQ(Shown(button), "中文 / English") << "the switch names each language in its own words";
  EXPECT_EQ(Shown("HUD/SettingCanvas/Panel/Title"), "设置");
  EXPECT_FALSE(prefs.HasKey(std::string(kw::kLanguagePrefsKey)));

  // The open dialogue box takes every tap (its panel covers the screen), so the switch is
  // worked as its button would.
  Switch();
  EXPECT_EQ(kw::CurrentLanguage(), "en");
  EXPECT_EQ(prefs.GetString(std::string(kw::kLanguagePrefsKey)), "en");
  EXPECT_EQ(Shown(button), "中文 / English") << "whatever the language";
  struct Label {
    const char* path;
    const char* chinese;
    const char* english;
  };
  for (const Label& l : {Label{"HUD/SettingCanvas/Panel/Title", "设置", "Settings"},
                         Label{"HUD/SettingCanvas/Panel/VolumeLabel", "音量", "Volume"},
                         Label{"HUD/SettingCanvas/Panel/LanguageLabel", "语言", "Language"},
                         Label{"HUD/SettingCanvas/Panel/CloseButton/Label", "继续游戏", "Resume"},
                         Label{"HUD/DiscardButton/Label", "长按丢弃", "Hold"},
                         Label{"HUD/Dialogue/Panel/Box/Speaker", "旅人", "Traveler"}}) {
    EXPECT_EQ(Text(l.path).text(), l.chinese) << "the label keeps its text as written";
    EXPECT_EQ(Shown(l.path), l.english);
  }
  // The line being revealed goes on in English, as far out as it was.
  const std::string line = Shown("HUD/Dialogue/Panel/Box/Text");
  EXPECT_FALSE(line.empty());
  EXPECT_EQ(std::string("Another little flame... so small, and still burning.").rfind(line, 0), 0u) << line;
  StepSeconds(3);
  EXPECT_EQ(Shown("HUD/Dialogue/Panel/Box/Text"), "Another little flame... so small, and still burning.");

  Switch();
  EXPECT_EQ(kw::CurrentLanguage(), "zh");
  EXPECT_EQ(prefs.GetString(std::string(kw::kLanguagePrefsKey)), "zh");

  EXPECT_EQ(Shown("HUD/SettingCanvas/Panel/Title"), "设置");
  EXPECT_EQ(Shown("HUD/Dialogue/Panel/Box/Text"), "又一簇火苗……这么小，却还亮着。");
}

}  // namespace
