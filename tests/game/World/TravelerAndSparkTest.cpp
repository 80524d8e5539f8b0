/*
 * Plays the game scene around the traveler, the spark and the tower: the tests move the player or
 * enemies, tap HUD buttons or call the controllers directly, then read the outcome from the HUD,
 * the burning time and the controllers' state. SetUp finds the shared objects and counts
 * "ExecuteBlock" events, the signal that the spark is fully fed. Feeding tests wait out the
 * spark's cool-down first, and tests that tap a button first bring the player near its owner,
 * because the button is on the HUD only then.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/dialogue/DialogueBox.h"
#include "engine/dialogue/Flowchart.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Body.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiText.h"
#include "game/Enemy/BadNormalEnemy.h"
#include "game/Entity/LightTower/LightTowerController.h"
#include "game/Entity/Traveler/TravelerController.h"
#include "game/Game/GameManager.h"
#include "game/Game/SparkController.h"
#include "game/Player/PlayFightController.h"
#include "game/Player/PlayerHealthController.h"
#include "game/UI/GameSceneFixture.h"

namespace {

class WorldObjectsTest : public gametest::GameSceneTest {
 protected:
  void SetUp() override {
    // The base class goes first, since the lookups below need its scene to be in the world.
    GameSceneTest::SetUp();
    health = world.FindObjectOfType<PlayerHealthController>();
    traveler = world.FindObjectOfType<TravelerController>();
    spark = world.FindObjectOfType<SparkController>();
    ASSERT_NE(health, nullptr);
    ASSERT_NE(traveler, nullptr);
    ASSERT_NE(spark, nullptr);
    ObserverManager::instance().AddEventListener(
        "ExecuteBlock", EventListener<>::Bind(health->gameObject(), [this] { ++blocks; }));
  }
  // The two frames after the move let the areas around the objects notice who has come or gone; a
  // check made straight after SetPosition would still see the old state.
  void Put(kw::SceneObject& object, kw::Vec2 at) {
    object.transform().SetPosition(kw::Vec3(at, 0));
    Step(2);
  }
  // Worked out from where `c` stands at the time of the call, so a place taken before `c` moves
  // does not follow it.
  kw::Vec2 Near(const kw::Component& c, kw::Vec2 offset) {
    const kw::Vec3 p = c.transform().position();
    return kw::Vec2(p.x, p.y) + offset;
  }
  // A hidden button counts as one that Find does not return, so a misspelt name also reads as
  // hidden. Pair a check for false with one that has seen the same button shown.
  bool Shown(const std::string& button) { return world.Find("HUD/InteractiveButton/" + button) != nullptr; }
  std::string SparkLabel() {
    return world.Find("TowerRoom/Spark/Canvas/Count")->GetComponent<kw::TextLabel>()->text;
  }
  // A reference into the store, so that tests can refuel through it as well as read it.
  float& burningTime() { return store.burningTime; }

  PlayerHealthController* health = nullptr;
  TravelerController* traveler = nullptr;
  SparkController* spark = nullptr;
  // Counts the events sent, whether or not a dialogue opens in answer to them.
  int blocks = 0;
};

TEST_F(WorldObjectsTest, TheTravelersButtonShowsOnlyWhileThePlayerIsNearAndNoEnemyIs) {
  auto enemies = world.FindObjectsOfType<BadNormalEnemy>();
  ASSERT_GE(enemies.size(), 2u);
  kw::SceneObject& first = enemies[0]->gameObject();
  kw::SceneObject& second = enemies[1]->gameObject();
  kw::SceneObject& player = health->gameObject();
  struct Move {
    const char* what;
    kw::SceneObject* object;
    bool near;  // beside the traveler, at `at` from it; else at `at` in the world
    kw::Vec2 at;
    bool shown, hiding;
  };
  // The rows build on each other: each moves one object and leaves the rest where earlier rows put
  // them, so their order matters. In the fourth row the first enemy leaves while the second stays,
  // and the button must remain hidden. `hiding` follows the enemies alone, which is why it stays
  // true when the player goes.
  const Move moves[] = {
      {"the player comes", &player, true, {-1.2f, 0}, true, false},
      {"an enemy comes", &first, true, {0, 1.3f}, false, true},
      {"a second enemy comes", &second, true, {1.3f, 0.4f}, false, true},
      {"the first leaves", &first, false, {0, -8}, false, true},
      {"the last leaves", &second, false, {-3, -8}, true, false},
      {"an enemy comes back", &first, true, {0, 1.3f}, false, true},
      {"the player goes", &player, false, {4, -5}, false, true},
      {"the enemy goes", &first, false, {0, -8}, false, false},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    // The traveler's position is read anew for each row.
    Put(*m.object, m.near ? Near(*traveler, m.at) : m.at);
    EXPECT_EQ(Shown("TravelerButton (1)"), m.shown);
    EXPECT_EQ(traveler->isHiding(), m.hiding);
  }
  const float hp = traveler->mHp;
  traveler->Hurt(health, kw::Vec2(10, 0), 50);
  EXPECT_EQ(traveler->mHp, hp) << "never hurt";
}

// The traveler's button runs the flowchart's "traveler" block (bound in the HUD's data);
// while the box is open the player neither walks nor charges.
TEST_F(WorldObjectsTest, TalkingWithTheTravelerThroughItsButtonWithAChoiceByTap) {
  Put(health->gameObject(), Near(*traveler, {-1.2f, 0}));
  ASSERT_TRUE(Shown("TravelerButton (1)"));
  Tap("HUD/InteractiveButton/TravelerButton (1)");
  auto* flowchart = world.FindObjectOfType<kw::Flowchart>();
  ASSERT_NE(flowchart, nullptr);
  EXPECT_EQ(flowchart->runningBlock(), "traveler");
  EXPECT_EQ(Object("HUD/Dialogue/Panel/Box/Speaker").GetComponent<kw::UiText>()->text(), "旅人");
  EXPECT_TRUE(kw::IsDialogueOpen(world));

  // Holding D for half a second would carry a free player well past the 0.01 allowed here.
  const kw::Vec3 standing = health->transform().position();
  input().FeedKey(kw::Key::D, true);
  StepSeconds(0.5f);
  input().FeedKey(kw::Key::D, false);
  EXPECT_LT(glm::length(health->transform().position() - standing), 0.01f)
      << "no walking while the box is open";
  auto* fight = health->gameObject().GetComponent<PlayFightController>();
  fight->Charging(true);
  EXPECT_FALSE(fight->isCharging()) << "no charging either";

  for (int line = 0; line < 2; ++line) {  // two lines, each shown whole then answered
    Press(kw::Key::Space);
    Press(kw::Key::Space);
  }
  // Choices are numbered from 0, so finding Choice2 means that at least three are offered; the one
  // tapped below is the second.
  ASSERT_NE(world.Find("HUD/Dialogue/Panel/Choices/Choice2"), nullptr);
  EXPECT_EQ(Object("HUD/Dialogue/Panel/Choices/Choice1/Label").GetComponent<kw::UiText>()->text(),
            "我该往哪里去？");
  Tap("HUD/Dialogue/Panel/Choices/Choice1");
  EXPECT_EQ(flowchart->runningBlock(), "traveler-way");
  // Gives the answer time to be written out before its text is searched.
  StepSeconds(3);
  EXPECT_NE(Object("HUD/Dialogue/Panel/Box/Text").GetComponent<kw::UiText>()->text().find("会走路的塔"),
            std::string::npos);
}

TEST_F(WorldObjectsTest, TenFeedingsCountOnTheLabelAndCostFiftyEachTheNextPressFiresExecuteBlock) {
  // The button has to be on the HUD for the taps below, and the player stays in this place through
  // all ten feedings.
  Put(health->gameObject(), Near(*spark, {0, -1.5f}));
  ASSERT_TRUE(Shown("SparkButton"));
  EXPECT_EQ(SparkLabel(), "0/10") << "the scene's own text until the first feeding";
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    StepSeconds(1.1f);    // past the cool-down and the invincibility
    // Set after the wait, so that fuel burnt during that time does not count. The feeding then
    // takes 300 to 250, and the 0.1 of tolerance covers the frames the tap itself takes.
    burningTime() = 300;  // refuelled
    Tap("HUD/InteractiveButton/SparkButton");
    EXPECT_NEAR(burningTime(), 250, 0.1f);
    // The label shows the steps done, ten less `remain`: after the third feeding 7 remain and it
    // reads "3/10".
    EXPECT_EQ(SparkLabel(), std::to_string(n) + "/10");
  }
  EXPECT_EQ(spark->remain, 0);
  // The tenth feeding brings `remain` to exactly 0 without firing; the event belongs to the press
  // after it.
  EXPECT_EQ(blocks, 0);
  StepSeconds(1.1f);
  burningTime() = 300;
  Tap("HUD/InteractiveButton/SparkButton");
  EXPECT_EQ(blocks, 1);
  EXPECT_NEAR(burningTime(), 300, 0.1f) << "no cost once all are fed";
  // The game manager opens the ending dialogue, whose panel now takes the taps.
  EXPECT_TRUE(kw::Flowchart::WithBlock(world, "ending")->isRunning());
  // Called directly and with no wait after the last tap, so a cool-down still in force would
  // swallow it.
  spark->Summit();
  EXPECT_EQ(blocks, 2) << "no cool-down either: every press fires it again";
  EXPECT_EQ(SparkLabel(), "10/10");
}

TEST_F(WorldObjectsTest, AnEndingIsFinalTheSparkAndTheEndingDialogueDoNothingAfterIt) {
  kw::LogCapture log;
  Put(health->gameObject(), Near(*spark, {0, -1.5f}));
  // Stands in for ten feedings, so that the very next press opens the ending.
  spark->remain = 0;
  StepSeconds(1.1f);
  Tap("HUD/InteractiveButton/SparkButton");
  kw::Flowchart* chart = kw::Flowchart::WithBlock(world, "ending");
  ASSERT_TRUE(chart->isRunning());
  // Pages through the lines until the choices appear. The limit of 40 presses makes a dialogue
  // that never gets there fail below instead of hanging the test.
  for (int presses = 0; presses < 40 && !world.Find("HUD/Dialogue/Panel/Choices/Choice1"); ++presses)
    Press(kw::Key::Space);
  // The choice is found by its label, so the test does not depend on the order in which the two
  // are offered.
  std::string lightTheLighthouse;
  for (const char* choice : {"Choice0", "Choice1"})
    if (Object(std::string("HUD/Dialogue/Panel/Choices/") + choice + "/Label").GetComponent<kw::UiText>()->text() ==
        "点亮灯塔")
      lightTheLighthouse = std::string("HUD/Dialogue/Panel/Choices/") + choice;
  ASSERT_FALSE(lightTheLighthouse.empty());
  Tap(lightTheLighthouse);
  for (int presses = 0; presses < 40 && chart->isRunning(); ++presses) Press(kw::Key::Space);
  auto* manager = world.FindObjectOfType<GameManager>();
  ASSERT_TRUE(manager->ended());
  EXPECT_TRUE(log.Contains(kw::LogLevel::Info, "EndingA"));
  EXPECT_FALSE(Shown("SparkButton")) << "hidden with the ending";
  // Taken after the ending, so that the check below sees only events sent from here on.
  const int blocksAtTheEnd = blocks;

  // Trying again: out of the spark's area and back in, a press, the dialogue and the other ending.
  Put(health->gameObject(), Near(*spark, {0, -8}));
  // The player has to leave and come back, because it is a fresh arrival that would show the
  // button again.
  Put(health->gameObject(), Near(*spark, {0, -1.5f}));
  EXPECT_FALSE(Shown("SparkButton")) << "the player's return does not bring the button back";
  StepSeconds(1.1f);
  spark->Summit();
  EXPECT_EQ(blocks, blocksAtTheEnd) << "a press does nothing";
  // The manager is called directly, past the spark, to show that it refuses by itself once the
  // play has ended.
  manager->ExecuteBlock();
  EXPECT_FALSE(chart->isRunning()) << "the ending dialogue does not open again";
  manager->EndingB();
  EXPECT_FALSE(log.Contains(kw::LogLevel::Info, "EndingB"));
}

TEST_F(WorldObjectsTest, PressesInTheCoolDownDoNothingAndOneInTheInvincibilityCountsForFree) {
  StepSeconds(1.1f);
  burningTime() = 300;
  // Summit is what a press of the button runs; called directly, it needs no player nearby and
  // takes no extra frames, which the timing below relies on.
  spark->Summit();
  EXPECT_EQ(spark->remain, 9);
  EXPECT_NEAR(burningTime(), 250, 1e-3f);
  StepSeconds(0.5f);
  spark->Summit();
  EXPECT_EQ(spark->remain, 9) << "within the second after a feeding";
  StepSeconds(0.52f);  // 1.02 s after the feeding: cool-down over, still invincible
  // Both guards pin down the narrow window this test is about: the cool-down ends after one
  // second, the invincibility a little later. The 1.1 s waits used elsewhere are past both.
  ASSERT_FALSE(spark->isCD());
  ASSERT_TRUE(health->isInvisible());
  const float before = burningTime();
  spark->Summit();
  EXPECT_EQ(spark->remain, 8);
  EXPECT_FLOAT_EQ(burningTime(), before) << "the hit is ignored, the step still counts";
}

TEST_F(WorldObjectsTest, AnOddStartingCountFiresWhenItDropsBelowZeroAndStaysAtZero) {
  // One step from 0.5 gives -0.5, which is below zero, so the event fires at once and the count is
  // set back to 0. From 1 the same step gives exactly 0 and fires nothing.
  spark->remain = 0.5f;
  StepSeconds(1.1f);
  spark->Summit();
  EXPECT_EQ(blocks, 1);
  EXPECT_EQ(spark->remain, 0);
  EXPECT_EQ(SparkLabel(), "10/10");
}

TEST_F(WorldObjectsTest, TouchingTheSparkTakesThePlayerBackOutToTheTower) {
  auto* tower = world.FindObjectOfType<LightTowerController>();
  StepSeconds(1);
  tower->EnterTower();
  // Confirms that entering the tower switched the agent off, so that finding it on at the end
  // proves the way out switched it on again.
  ASSERT_FALSE(health->navMeshAgent->enabled());
  // Starts just below the spark and moves up into it at 3 units a second, so the touch comes from
  // the physics during the ten frames.
  Put(health->gameObject(), Near(*spark, {0, -0.6f}));
  auto* body = health->gameObject().GetComponent<kw::Body>();
  body->SetVelocity({0, 3});
  Step(10);
  const kw::Vec3 out = tower->transform().position();
  // Put at the tower's place, then pushed out of its body by the physics.
  EXPECT_LT(glm::length(kw::Vec2(health->transform().position() - out)), 1.3f);
  EXPECT_TRUE(health->navMeshAgent->enabled());
}

}  // namespace
