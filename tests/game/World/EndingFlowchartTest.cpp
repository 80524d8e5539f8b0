#include <gtest/gtest.h>

#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/dialogue/DialogueBox.h"
#include "engine/dialogue/Flowchart.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/UiText.h"
#include "game/Entity/GameWorldTest.h"
#include "game/GameComponents.h"
#include "game/ObserverManager.h"

namespace {

// Stands in for the game manager: the two endings the ending dialogue calls by name.
class EndingsHeard : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<EndingsHeard>& t) {
    t.Operation("EndingA", &EndingsHeard::EndingA).Operation("EndingB", &EndingsHeard::EndingB);
  }
  void EndingA() { heard += "A"; }
  void EndingB() { heard += "B"; }
  std::string heard;
};

// The game as it is: no "GameManager" registered yet.
class EndingWithoutGameManagerTest : public gametest::GameWorldTest {};

TEST_F(EndingWithoutGameManagerTest, TheEndingDialogueIsCheckedAgainstTheOperationsItCalls) {
  kw::LogCapture log;
  EXPECT_EQ(world.Instantiate("Prefabs/Dialogue/EndingFlowchart"), nullptr);
  EXPECT_TRUE(
      log.Contains(kw::LogLevel::Error,
                   "Prefabs/Dialogue/EndingFlowchart.json: field \"Flowchart.blocks.EndingA[1].call\": "
                   "unknown operation \"GameManager.EndingA\": no component type \"GameManager\""));
}

// The block "ending" in a world where "GameManager" is registered: the story, the choice, and
// the ending of the choice called once.
class EndingFlowchartTest : public ::testing::Test {
 protected:
  EndingFlowchartTest() {
    kw::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    registry.Add<EndingsHeard>("GameManager");
    kw::AddEngineSystems(world);
  }
  void Press(kw::Key key) {
    kw::InputSystem::Of(world).FeedKey(key, true);
    world.Frame(0.02f);
    kw::InputSystem::Of(world).FeedKey(key, false);
    world.Frame(0.02f);
  }

  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry, .resourceRoots = {KW_ASSETS_DIR}}};
};

TEST_F(EndingFlowchartTest, TheStoryEndsInTheChoiceBetweenTheTwoEndings) {
  const struct {
    kw::Key key;
    const char* heard;
  } cases[] = {{kw::Key::Digit1, "A"}, {kw::Key::Digit2, "B"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heard);
    ASSERT_NE(world.Instantiate("Prefabs/UI/HUD"), nullptr);
    kw::SceneObject* chart = world.Instantiate("Prefabs/Dialogue/EndingFlowchart");
    ASSERT_NE(chart, nullptr);
    auto& endings = world.CreateObject("GameManager").AddComponent<EndingsHeard>();
    auto* flowchart = chart->GetComponent<kw::Flowchart>();
    ASSERT_TRUE(flowchart->ExecuteBlock("ending"));
    auto* box = world.FindObjectOfType<kw::DialogueBox>();
    for (int line = 0; line < 5; ++line) {
      EXPECT_EQ(box->speakerText->text(), "火星");
      Press(kw::Key::Space);  // the whole line
      Press(kw::Key::Space);  // on
    }
    ASSERT_NE(world.Find("HUD/Dialogue/Panel/Choices/Choice1"), nullptr);
    EXPECT_EQ(world.Find("HUD/Dialogue/Panel/Choices/Choice0/Label")->GetComponent<kw::UiText>()->text(),
              "点亮灯塔");
    EXPECT_EQ(world.Find("HUD/Dialogue/Panel/Choices/Choice1/Label")->GetComponent<kw::UiText>()->text(),
              "走出黑暗");
    Press(c.key);
    EXPECT_EQ(endings.heard, "") << "its last words first";
    Press(kw::Key::Space);
    Press(kw::Key::Space);
    EXPECT_EQ(endings.heard, c.heard);
    EXPECT_FALSE(flowchart->isRunning());
    for (kw::SceneObject* o : {chart, &endings.gameObject(), world.Find("HUD")}) world.Destroy(*o);
    world.Frame(0.02f);
  }
}

}  // namespace
