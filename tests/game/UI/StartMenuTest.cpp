/*
 * Plays the real start menu and the end of the game headless, with fed finger presses and stepped
 * frames in place of a player and a clock. The menu tests load build index 0 and follow its
 * controller through the held-back load, the opening and the exit panel. The ending test starts
 * from the shared game scene fixture instead and leaves through the HUD's settings. Timed checks
 * depend on the frames stepped before them, so adding or removing a step shifts what they see.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneLoad.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiText.h"
#include "game/Entity/GameWorldTest.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameSceneController.h"
#include "game/Game/StartMenuController.h"
#include "game/UI/GameSceneFixture.h"

namespace {

// The real start menu (build index 0) after its first frame.
class StartMenuTest : public gametest::GameWorldTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.LoadScene(0));
    Step();
    scenes = GameSceneController::Instance();
    ASSERT_NE(scenes, nullptr);
  }
  // Throws instead of returning null, so a wrong path or an inactive object ends the test with its
  // path in the message.
  kw::SceneObject& Object(const std::string& path) {
    kw::SceneObject* found = world.Find(path);
    if (!found) throw std::runtime_error("no active object " + path);
    return *found;
  }
  // Down and up share one pointer id and get a frame apiece, so the press and the release are seen
  // separately. The centre is read once, before the press, so an element that is still unfolding
  // should be given time to settle first.
  void Tap(const std::string& path) {
    const kw::Vec2 at = kw::ScreenRectOf(world, Object(path))->center();
    kw::InputSystem::Of(world).FeedPointer(7, at, kw::PointerPhase::Down);
    Step();
    kw::InputSystem::Of(world).FeedPointer(7, at, kw::PointerPhase::Up);
    Step();
  }

  GameSceneController* scenes = nullptr;
};

TEST_F(StartMenuTest, TheMenuLoadsTheGameSceneHeldBackAndTheStartButtonPlaysTheOpening) {
  ASSERT_NE(scenes->pendingLoad(), nullptr);
  EXPECT_EQ(scenes->pendingLoad()->buildIndex, 1);
  // As long as the opening lasts after a tap, which shows that waiting alone does not change the
  // scene.
  StepSeconds(3);
  EXPECT_EQ(world.activeScene()->buildIndex(), 0) << "held back until the opening turns the screen black";
  EXPECT_FALSE(Object("GameSceneController").transform().GetChild(0)->gameObject().activeSelf());

  Tap("StartMenu/StartButton");
  // Read after the tap's two frames, so the times below count from the release.
  const float tapped = Now();
  EXPECT_TRUE(scenes->blackBackGround()->gameObject().activeSelf());
  while (Now() < tapped + 1) Step();
  EXPECT_NEAR(Object("StartMenu/fore").transform().localScale().x, 1, 1e-4f) << "\"fore\" grows first";
  while (Now() < tapped + 2.9f) Step();
  EXPECT_EQ(world.activeScene()->buildIndex(), 0);
  while (world.activeScene()->buildIndex() != 1 && Now() < tapped + 4) Step();
  // The loop above gives up after 4 seconds, so a scene that never changes fails here instead of
  // hanging.
  EXPECT_EQ(world.activeScene()->buildIndex(), 1);
  EXPECT_NEAR(Now() - tapped, 3, 0.05f);
  EXPECT_EQ(GameSceneController::Instance(), scenes) << "the controller came over";
  Step();
  EXPECT_NE(world.FindObjectOfType<GameManager>(), nullptr);
  EXPECT_EQ(scenes->pendingLoad()->buildIndex, 0) << "the game manager prepared the way back";
  StepSeconds(8);
  EXPECT_FALSE(scenes->blackBackGround()->gameObject().activeSelf()) << "the opening faded out";
  EXPECT_EQ(world.activeScene()->buildIndex(), 1);
}

TEST_F(StartMenuTest, TheStartLabelPulsesEveryThreeSeconds) {
  const kw::UiText* label = Object("StartMenu/StartButton/Label").GetComponent<kw::UiText>();
  const auto* button = Object("StartMenu/StartButton").GetComponent<StartButtonController>();
  ASSERT_NE(button, nullptr);
  const kw::Color bright = button->brightColor, faint = button->faintColor;
  EXPECT_GT(bright.w, faint.w);
  const float start = 0;  // the pulse began with the scene
  // Within a cycle the label is bright at 0 and 1 seconds and faint at 2: 5 = 3 + 2 is faint
  // again, 6 bright. The times must ascend, because the loop can only step forward.
  const struct {
    float at;
    kw::Color colour;
  } cases[] = {{1, bright}, {2, faint}, {3, bright}, {5, faint}, {6, bright}};
  for (const auto& c : cases) {
    while (Now() < start + c.at - 0.0001f) Step();
    EXPECT_NEAR(label->color.w, c.colour.w, 0.02f) << c.at;
    EXPECT_NEAR(label->color.x, c.colour.x, 1e-4f) << c.at;
  }
}

TEST(StartButtonControllerTest, UnsetItPulsesBetweenOpaqueAndNearlyClearGrey) {
  // Built without a scene, so these are the class's own defaults; the pulse test reads the loaded
  // button's colours.
  const StartButtonController button;
  EXPECT_EQ(button.brightColor, kw::Color(0.35f, 0.35f, 0.35f, 1));
  EXPECT_EQ(button.faintColor, kw::Color(0.35f, 0.35f, 0.35f, 0.1f));
}

TEST_F(StartMenuTest, TheExitButtonAsksFirstAndOnlyTheConfirmationQuits) {
  kw::SceneObject* panel = world.Find("StartMenu/ExitMenu/ExitPanel");
  EXPECT_EQ(panel, nullptr) << "folded away at first";
  Tap("StartMenu/ExitButton");
  // Kept as a reference because Object() would throw for this path once the panel has folded away
  // and become inactive.
  kw::SceneObject& shown = Object("StartMenu/ExitMenu/ExitPanel");
  EXPECT_LT(shown.transform().localScale().y, 1);
  StepSeconds(0.3f);
  EXPECT_EQ(shown.transform().localScale(), kw::Vec3(1));
  Tap("StartMenu/ExitMenu/ExitPanel/CancelButton");
  StepSeconds(0.3f);
  EXPECT_FALSE(shown.activeSelf());
  EXPECT_FALSE(world.quitRequested());

  Tap("StartMenu/ExitButton");
  StepSeconds(0.3f);
  Tap("StartMenu/ExitMenu/ExitPanel/OrButton");
  kw::SceneObject& orButton = Object("StartMenu/ExitMenu/ExitPanel/OrButton");
  EXPECT_FALSE(orButton.GetComponent<kw::Button>()->interactable());
  EXPECT_EQ(Object("StartMenu/ExitMenu/ExitPanel/OrButton/Label").GetComponent<kw::UiText>()->text(), "");
  kw::Image* ember = Object("StartMenu/ExitMenu/ExitPanel/OrButton/Ember").GetComponent<kw::Image>();
  const float value = ember->material().GetFloat("_Value");
  // Just below 2 right after the tap and exactly 0 four seconds later: the ember burns down
  // gradually rather than going out at once.
  EXPECT_GT(value, 1.5f);
  EXPECT_LT(value, 2);
  StepSeconds(4);
  EXPECT_EQ(ember->material().GetFloat("_Value"), 0);
  EXPECT_FALSE(world.quitRequested());

  Tap("StartMenu/ExitMenu/ExitPanel/ConfirmButton");
  EXPECT_TRUE(world.quitRequested());
}

// After an ending the black caption stays, but the settings still open over it and the
// player can leave.
class AfterTheEndingTest : public gametest::GameSceneTest {};

TEST_F(AfterTheEndingTest, TheSettingsOpenOverTheEndingAndTheGameCanBeLeft) {
  // This scene is loaded directly, not through the start menu that the controller comes over from,
  // so it is made from its prefab.
  ASSERT_NE(world.Instantiate("Prefabs/UI/GameSceneController"), nullptr);
  world.FindObjectOfType<GameManager>()->EndingA();
  StepSeconds(10);
  GameSceneController* scenes = GameSceneController::Instance();
  EXPECT_EQ(scenes->blackBackGround()->color().w, 1);
  // The finger goes to a screen position, so this also shows that the opaque black image does not
  // swallow the touch.
  Tap("HUD/SettingButton");
  EXPECT_TRUE(Object("HUD/SettingCanvas").activeSelf());
  Tap("HUD/SettingCanvas/Panel/ExitButton");
  StepSeconds(0.3f);
  Tap("HUD/SettingCanvas/ExitMenu/ExitPanel/ConfirmButton");
  EXPECT_TRUE(world.quitRequested());
  EXPECT_EQ(scenes->_textA->text(), GameManager::kEndingAMessage);
}

}  // namespace
