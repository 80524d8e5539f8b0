/*
 * Plays the ending dialogue against the real game manager and follows it to the caption it leaves
 * on screen. The first test checks that the dialogue loads without errors and that the operations
 * it names exist. The second triggers the dialogue, presses keys through the story and the choice,
 * then checks the log and the caption. Its two cases share one world, so each builds its own
 * objects and destroys them before the next begins.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/dialogue/DialogueBox.h"
#include "engine/dialogue/Flowchart.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiText.h"
#include "game/Entity/GameWorldTest.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameSceneController.h"
#include "game/GameComponents.h"
#include "game/ObserverManager.h"

namespace {

// The game as it is: "GameManager" is registered, so the ending dialogue, which calls its
// endings by name, loads and its calls are resolved against the real operations.
class EndingWithGameManagerTest : public gametest::GameWorldTest {};

TEST_F(EndingWithGameManagerTest, TheEndingDialogueIsCheckedAgainstTheOperationsItCalls) {
  // Capturing starts before the prefab is created, because unresolved calls would be reported
  // while it loads.
  kw::LogCapture log;
  EXPECT_NE(world.Instantiate("Prefabs/Dialogue/EndingFlowchart"), nullptr);
  EXPECT_EQ(log.Count(kw::LogLevel::Error), 0u);
  const kw::ComponentType* manager = gametest::Registry().Find("GameManager");
  ASSERT_NE(manager, nullptr);
  for (const char* ending : {"EndingA", "EndingB"})
    EXPECT_NE(manager->FindOperation(ending), nullptr) << ending;
}

// The block "ending" in the game's world: the story, the choice, and the real game manager's
// ending of the choice called once: its log line and its black caption, which stays.
class EndingFlowchartTest : public gametest::GameWorldTest {
 protected:
  // Down and up each get a frame of their own, so pressing the same key twice in a row counts as
  // two presses.
  void Press(kw::Key key) {
    kw::InputSystem::Of(world).FeedKey(key, true);
    Step();
    kw::InputSystem::Of(world).FeedKey(key, false);
    Step();
  }
};

TEST_F(EndingFlowchartTest, TheStoryEndsInTheChoiceBetweenTheTwoEndings) {
  // Digit1 picks Choice0 and Digit2 picks Choice1, since the choice objects count from zero.
  const struct {
    kw::Key key;
    const char* heard;
    const char* logLine;
    const char* message;
  } cases[] = {{kw::Key::Digit1, "A", "EndingA", "你驱逐了黑暗,使王国再度辉煌\n(这一切值得吗?)"},
               {kw::Key::Digit2, "B", "EndingB", "你放弃了点亮灯塔,选择走出黑暗\n你自由了?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heard);
    kw::LogCapture log;
    ASSERT_NE(world.Instantiate("Prefabs/UI/HUD"), nullptr);
    kw::SceneObject* captions = world.Instantiate("Prefabs/UI/GameSceneController");
    ASSERT_NE(captions, nullptr);
    kw::SceneObject* chart = world.Instantiate("Prefabs/Dialogue/EndingFlowchart");
    ASSERT_NE(chart, nullptr);
    kw::SceneObject& manager = world.CreateObject("GameManager");
    manager.AddComponent<GameManager>();
    Step();
    auto* flowchart = chart->GetComponent<kw::Flowchart>();
    // The trigger starts the block within the call: no frame passes before it is expected to be
    // running.
    ObserverManager::instance().EnterTrigger("ExecuteBlock");
    ASSERT_TRUE(flowchart->isRunning());
    auto* box = world.FindObjectOfType<kw::DialogueBox>();
    // Five lines at two presses each make ten presses before the choice appears.
    for (int line = 0; line < 5; ++line) {
      EXPECT_EQ(box->speakerText->text(), "火星");
      Press(kw::Key::Space);  // the whole line
      Press(kw::Key::Space);  // on
    }
    // Finding the second choice first shows that the menu is up before the labels are read through
    // their pointers.
    ASSERT_NE(world.Find("HUD/Dialogue/Panel/Choices/Choice1"), nullptr);
    EXPECT_EQ(world.Find("HUD/Dialogue/Panel/Choices/Choice0/Label")->GetComponent<kw::UiText>()->text(),
              "点亮灯塔");
    EXPECT_EQ(world.Find("HUD/Dialogue/Panel/Choices/Choice1/Label")->GetComponent<kw::UiText>()->text(),
              "走出黑暗");
    Press(c.key);
    // The choice leads to one more line, and the ending may run only once that line is dismissed.
    EXPECT_FALSE(log.Contains(kw::LogLevel::Info, c.logLine)) << "its last words first";
    Press(kw::Key::Space);
    Press(kw::Key::Space);
    EXPECT_FALSE(flowchart->isRunning());
    // The whole message must match, and the count must be exactly one, so an ending called twice
    // fails as well.
    int heard = 0;
    for (const kw::LogRecord& r : log.records())
      heard += r.level == kw::LogLevel::Info && r.message == c.logLine;
    EXPECT_EQ(heard, 1);
    // A caption that turns itself off is gone nine seconds after it is shown, so black after
    // thirty means this one stays.
    StepSeconds(30);
    GameSceneController* scenes = GameSceneController::Instance();
    ASSERT_NE(scenes, nullptr);
    EXPECT_EQ(scenes->_textA->text(), c.message);
    EXPECT_TRUE(scenes->blackBackGround()->gameObject().activeSelf());
    EXPECT_EQ(scenes->blackBackGround()->color().w, 1) << "the ending's black caption stays";
    // The list, including the search for the HUD, is built before anything is destroyed. The frame
    // after it matters to the second case: a caption controller that finds an older one alive
    // removes itself.
    for (kw::SceneObject* o : {chart, &manager, captions, world.Find("HUD")}) world.Destroy(*o);
    Step();
  }
}

}  // namespace
