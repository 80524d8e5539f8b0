/*
 * Checks the HUD's registry of UI objects, partly by tapping buttons as a player would and partly
 * by calling its methods directly. The tests run from wiring (which object each accessor returns)
 * to the settings canvas, its exit panel, quitting and the volume. The exit panel folds by
 * animating its vertical scale, so time is stepped between an action and the state it leads to.
 * Its buttons are tapped only after the canvas and the panel have been opened.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "game/UI/Audio/VolumeController.h"
#include "game/UI/LifeLine/LifeLineController.h"
#include "game/UI/Package/PackageUIController.h"
#include "tests/game/UI/GameSceneFixture.h"

namespace {

class UIManagerTest : public gametest::GameSceneTest {
 protected:
  kw::SceneObject* Panel() { return hud->exitPanel(); }
  // 0 is folded away and 1 fully open; a value between them means the animation is under way.
  float PanelHeight() { return Panel()->transform().localScale().y; }
};

TEST_F(UIManagerTest, TheRegistryFindsEveryElementOfTheHud) {
  EXPECT_EQ(hud->pickUpButtonTransform()->name(), "PickUpButton");
  const char* interactive[] = {"LightTowerButton",   "TravelerButton (1)", "TravelerButton (2)",
                               "TravelerButton (3)", "TravelerButton (4)", "SparkButton"};
  // Names are compared by index, so their order here is the registry's order, and the count must
  // not exceed the six names listed.
  for (int i = 0; i < UIManager::kInteractiveButtonCount; ++i) {
    ASSERT_TRUE(hud->interactiveButtonTransform()[i]) << i;
    EXPECT_EQ(hud->interactiveButtonTransform()[i]->name(), interactive[i]);
  }
  ASSERT_NE(hud->lifeLineController(), nullptr);
  EXPECT_EQ(hud->lifeLineController()->gameObject().name(), "LifeLine");
  EXPECT_EQ(hud->lifeLineController()->stick->name(), "stick");
  ASSERT_NE(hud->packageUIController(), nullptr);
  EXPECT_EQ(hud->packageUIController()->gameObject().name(), "Package");
  EXPECT_EQ(hud->attackButton()->name(), "AttackButton");
  EXPECT_EQ(hud->useItemButton()->name(), "UseItemButton");
  EXPECT_EQ(hud->changeTargetButton()->name(), "ChangeTargetButton");
  EXPECT_EQ(hud->settingCanvas()->name(), "SettingCanvas");
  EXPECT_EQ(hud->exitPanel()->transform().parent()->gameObject().name(), "ExitMenu");
}

TEST_F(UIManagerTest, ASecondRegistryRemovesItselfAndLeavesTheFirst) {
  kw::SceneObject* second = world.Instantiate("Prefabs/UI/HUD");
  ASSERT_NE(second, nullptr);
  Step();
  EXPECT_EQ(UIManager::instance(), hud);
  EXPECT_EQ(second->GetComponent<UIManager>(), nullptr);
  EXPECT_NE(second->GetComponent<kw::Canvas>(), nullptr);  // only the component goes
}

TEST_F(UIManagerTest, TheSettingsMenuOpensAndTheExitPanelUnfoldsAndFolds) {
  EXPECT_FALSE(hud->settingCanvas()->activeSelf());
  Tap("HUD/SettingButton");
  EXPECT_TRUE(hud->settingCanvas()->activeSelf());
  EXPECT_FALSE(Panel()->activeSelf());

  Tap("HUD/SettingCanvas/Panel/ExitButton");
  EXPECT_TRUE(Panel()->activeSelf());
  // The panel is active as soon as it starts to unfold, so the height strictly between 0 and 1 is
  // what shows that it is animated.
  EXPECT_GT(PanelHeight(), 0);
  EXPECT_LT(PanelHeight(), 1);
  StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(PanelHeight(), 1);

  Tap("HUD/SettingCanvas/ExitMenu/ExitPanel/CancelButton");
  // Folding keeps the panel active until its height reaches 0; switching it off at once would hide
  // the animation.
  EXPECT_TRUE(Panel()->activeSelf());
  StepSeconds(0.2f);
  EXPECT_FALSE(Panel()->activeSelf());
  EXPECT_FLOAT_EQ(PanelHeight(), 0);

  Tap("HUD/SettingCanvas/Panel/CloseButton");
  EXPECT_FALSE(hud->settingCanvas()->activeSelf());
  StepSeconds(0.3f);
  EXPECT_FALSE(Panel()->activeSelf());
  EXPECT_FALSE(world.quitRequested());
}

TEST_F(UIManagerTest, ClosingTheSettingsWithTheExitPanelOpenFoldsItAway) {
  hud->ShowSettingCanvas();
  hud->ShowExitMenu();
  StepSeconds(0.2f);
  hud->CloseSettingCanvas();
  EXPECT_FALSE(hud->settingCanvas()->activeSelf());
  // The canvas goes off at once, but the fold still has to finish beneath it, or the next opening
  // would find the panel half open.
  StepSeconds(0.25f);
  EXPECT_FALSE(Panel()->activeSelf());
  EXPECT_FLOAT_EQ(PanelHeight(), 0);

  // Opened again at once, the panel unfolds and stays open.
  hud->ShowSettingCanvas();
  hud->ShowExitMenu();
  hud->CloseExitMenu();
  hud->ShowExitMenu();
  // The wait is twice the 0.2 s an unfold is given above, so a switch-off left over from the
  // cancelled close would show up here.
  StepSeconds(0.4f);
  EXPECT_TRUE(Panel()->activeSelf());
  EXPECT_FLOAT_EQ(PanelHeight(), 1);
}

TEST_F(UIManagerTest, ConfirmingTheExitQuitsTheGame) {
  hud->ShowSettingCanvas();
  hud->ShowExitMenu();
  StepSeconds(0.2f);
  Tap("HUD/SettingCanvas/ExitMenu/ExitPanel/ConfirmButton");
  EXPECT_TRUE(world.quitRequested());
}

TEST_F(UIManagerTest, TheVolumeSliderStartsAtTheMixerAndSetsItsVolume) {
  kw::AudioMixer& mixer = kw::AudioSystem::Of(world).mixer();
  hud->ShowSettingCanvas();
  // The canvas starts inactive, so the slider needs a frame after it is shown before its value is
  // read.
  Step();
  auto* slider = Object("HUD/SettingCanvas/Panel/VolumeSlider").GetComponent<kw::Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->value(), mixer.volumeDecibels());

  // A tap a quarter along the slider: a quarter of the way from -80 dB to 0 dB.
  const kw::ScreenRect rect = *kw::ScreenRectOf(world, slider->gameObject());
  const kw::Vec2 quarter(rect.min.x + (rect.max.x - rect.min.x) * 0.25f, rect.center().y);
  input().FeedPointer(4, quarter, kw::PointerPhase::Down);
  Step();
  input().FeedPointer(4, quarter, kw::PointerPhase::Up);
  Step();
  EXPECT_NEAR(mixer.volumeDecibels(), -60, 0.5f);
  // The stored text is stricter than the tolerance above: -59.8 would pass there but fail here.
  EXPECT_EQ(prefs.GetString(std::string(kw::AudioMixer::kVolumePrefsKey)).substr(0, 3), "-60");

  Object("HUD/SettingCanvas/Panel/VolumeSlider").GetComponent<VolumeController>()->SetVolume(-12.5f);
  EXPECT_FLOAT_EQ(mixer.volumeDecibels(), -12.5f);
}

}  // namespace
