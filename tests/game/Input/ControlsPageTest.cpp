/*
 * Rebinds actions on the controls page through simulated taps, keys and pad buttons, and checks
 * that the labels, the input system's bindings and the stored preferences agree. Each test starts
 * with the settings open and the page on top.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputSystem.h"
#include "engine/ui/UiText.h"
#include "game/UI/ControlsPage.h"
#include "tests/game/UI/GameSceneFixture.h"

namespace {

class ControlsPageTest : public gametest::GameSceneTest {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests use `page` without
  // checking it.
  void SetUp() override {
    GameSceneTest::SetUp();
    Press(kw::Key::Escape);
    Tap("HUD/SettingCanvas/Panel/ControlsButton");
    page = world.FindObjectOfType<ControlsPage>();
    ASSERT_NE(page, nullptr);
  }
  std::string Cell(const std::string& action, const char* column) {
    return Object("HUD/SettingCanvas/ControlsPage/Rows/Row " + action + "/" + column + "/Label")
        .GetComponent<kw::UiText>()
        ->text();
  }
  ControlsPage* page = nullptr;
};

TEST_F(ControlsPageTest, AChosenKeyDrivesItsActionAndIsKeptAndATakenOneIsRefused) {
  EXPECT_EQ(Cell("PickUp", "Key"), "G");
  EXPECT_EQ(Cell("PickUp", "Pad"), "A");
  Tap("HUD/SettingCanvas/ControlsPage/Rows/Row PickUp/Key");
  EXPECT_TRUE(page->waiting());
  EXPECT_EQ(Cell("PickUp", "Key"), ControlsPage::kWaitingForKey);
  Press(kw::Key::H);
  EXPECT_FALSE(page->waiting());
  EXPECT_EQ(Cell("PickUp", "Key"), "H");
  EXPECT_EQ(page->message(), "拾取：H");
  EXPECT_EQ(input().controls().ActionsOf(kw::Key::H), std::vector<std::string>{"PickUp"});
  EXPECT_TRUE(input().controls().ActionsOf(kw::Key::G).empty());
  // Looks for a fragment of the stored text, so other bindings may be stored beside it.
  EXPECT_NE(prefs.GetString(kw::InputSystem::kPrefsKey).find("\"PickUp\":{\"key\":\"H\""), std::string::npos)
      << prefs.GetString(kw::InputSystem::kPrefsKey);

  // A key another action has, and a pad button waited for: a key is not taken for it.
  Tap("HUD/SettingCanvas/ControlsPage/Rows/Row Use/Key");
  // W belongs to another action, so it is refused and Use keeps F.
  Press(kw::Key::W);
  EXPECT_EQ(page->message(), "W 已被「向上走」占用");
  EXPECT_EQ(Cell("Use", "Key"), "F");
  Tap("HUD/SettingCanvas/ControlsPage/Rows/Row Use/Pad");
  Press(kw::Key::J);
  EXPECT_TRUE(page->waiting()) << "a key does not answer for the pad";
  // Press and release each get a frame of their own, so that the input system sees both.
  input().FeedPadButton(kw::PadButton::LeftStick, true);
  Step();
  input().FeedPadButton(kw::PadButton::LeftStick, false);
  Step();
  EXPECT_EQ(Cell("Use", "Pad"), "LeftStick");

  Tap("HUD/SettingCanvas/ControlsPage/ResetButton");
  EXPECT_EQ(Cell("PickUp", "Key"), "G");
  EXPECT_EQ(input().controls(), input().defaultControls());
  EXPECT_FALSE(prefs.HasKey(kw::InputSystem::kPrefsKey)) << "nothing chosen, nothing kept";
}

// SetUp leaves two layers open, and each Escape closes only the topmost.
TEST_F(ControlsPageTest, TheSettingsKeyClosesThePageFirstThenTheSettings) {
  Press(kw::Key::Escape);
  EXPECT_EQ(world.Find("HUD/SettingCanvas/ControlsPage"), nullptr);
  EXPECT_NE(world.Find("HUD/SettingCanvas"), nullptr);
  Press(kw::Key::Escape);
  EXPECT_EQ(world.Find("HUD/SettingCanvas"), nullptr);
}

}  // namespace
