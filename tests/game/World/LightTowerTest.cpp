/*
 * Tests how the light tower walks its waypoints, rests at stops, takes hits and offers the player
 * its button. Most tests run in the full game scene, where the fixture looks up the tower and the
 * player's health once; the last one uses a small prefab made of stops alone. Resting and being
 * hurt are separate states, each lasting restTime, and the tower walks on only when both are over.
 * The waits are therefore worked out from restTime, with margins for the short walk to the first
 * stop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Body.h"
#include "engine/scene/SceneObject.h"
#include "game/Enemy/BadNormalEnemy.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"
#include "game/Entity/GameWorldTest.h"
#include "game/Entity/LightTower/LightTowerController.h"
#include "game/Player/PlayerHealthController.h"
#include "game/UI/GameSceneFixture.h"

namespace {

// The light tower of the game scene: it starts half a unit from its first waypoint, a stop.
class LightTowerTest : public gametest::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    tower = world.FindObjectOfType<LightTowerController>();
    health = world.FindObjectOfType<PlayerHealthController>();
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(health, nullptr);
  }
  int All() { return tower->gameObject().GetComponentInChildren<kw::Animator>(true)->GetInteger("all"); }
  // Treats a button that Find does not return as hidden, so hiding it and removing it look the
  // same to these tests.
  bool ButtonShown() { return world.Find("HUD/InteractiveButton/LightTowerButton") != nullptr; }
  void PutPlayer(kw::Vec2 at) {
    health->transform().SetPosition(kw::Vec3(at, 0));
    Step(2);  // the trigger hears it after the next physics step
  }
  // Beside the tower, inside its trigger area and clear of its body.
  kw::Vec2 BesideTower() {
    const kw::Vec3 p = tower->transform().position();
    return {p.x, p.y - 1.5f};
  }
  void TravelPastTheFirstRest() {
    // The tower reaches its first stop within the first second and then rests for restTime, so by
    // restTime + 1 the rest is over and it is on its way to waypoint 1.
    StepSeconds(tower->restTime + 1);
    ASSERT_FALSE(tower->isResting());
    ASSERT_EQ(tower->pointNode(), 1u);
  }

  LightTowerController* tower = nullptr;
  PlayerHealthController* health = nullptr;
};

TEST_F(LightTowerTest, WalksToAStopRestsThereThenWalksOnToTheNextWaypoint) {
  ASSERT_EQ(tower->points().size(), 4u);
  EXPECT_TRUE(tower->points()[0].isStop);
  EXPECT_FALSE(tower->points()[1].isStop);
  EXPECT_EQ(tower->navMeshAgent->avoidancePriority(), 0);
  StepSeconds(1);
  EXPECT_TRUE(tower->isResting());
  EXPECT_EQ(All(), 3);
  EXPECT_EQ(tower->pointNode(), 0u);
  // Stands at restTime - 1 since the start, before the rest can end. The next 2.5 s lead to
  // restTime + 1.5, past its end wherever in the first second it began.
  StepSeconds(tower->restTime - 2);
  EXPECT_TRUE(tower->isResting()) << "a rest lasts restTime";
  StepSeconds(2.5f);
  EXPECT_FALSE(tower->isResting());
  // The index stays on the stop for as long as the tower rests there and moves on when the rest
  // ends.
  EXPECT_EQ(tower->pointNode(), 1u);
  EXPECT_EQ(All(), 2);
  const kw::Vec3 ridge = world.Find("LightTowerWayPoint/Ridge")->transform().position();
  const float before = glm::length(kw::Vec2(tower->transform().position() - ridge));
  StepSeconds(2);
  EXPECT_LT(glm::length(kw::Vec2(tower->transform().position() - ridge)), before - 1.5f)
      << "on its way to the next waypoint";
}

TEST_F(LightTowerTest, OnlyTheHugeTerrorStopsItAndNoHitCostsAnything) {
  TravelPastTheFirstRest();
  kw::SceneObject& terrorObject = world.CreateObject("Terror");
  // This terror is a bare object with one component; it is enough because the tower tells its
  // attackers apart by what they are.
  auto& terror = terrorObject.AddComponent<HugeTerrorEnemy>();
  auto* bush = world.FindObjectOfType<BadNormalEnemy>();
  ASSERT_NE(bush, nullptr);
  const float hp = tower->mHp;
  // No attacker, the player and an ordinary enemy must all be turned away. No frame passes between
  // reading the velocity and comparing it, so a difference could come only from the hit.
  for (GameEntity* attacker : std::vector<GameEntity*>{nullptr, health, bush}) {
    SCOPED_TRACE(attacker ? attacker->gameObject().name() : "no attacker");
    const kw::Vec2 velocity = tower->rigidbody->velocity();
    tower->Hurt(attacker, kw::Vec2(30, 0), 40);
    EXPECT_FALSE(tower->isHurt());
    EXPECT_EQ(tower->mHp, hp);
    EXPECT_EQ(tower->rigidbody->velocity(), velocity) << "no knock-back";
    EXPECT_FALSE(tower->isInvisible());
  }
  // The same push and damage as the ignored hits, so only the attacker differs. The hit stops the
  // tower but takes no health.
  tower->Hurt(&terror, kw::Vec2(30, 0), 40);
  EXPECT_TRUE(tower->isHurt());
  EXPECT_EQ(tower->mHp, hp);
  EXPECT_EQ(tower->rigidbody->velocity(), kw::Vec2(0));
  EXPECT_TRUE(tower->navMeshAgent->isStopped());
  const kw::Vec3 stoppedAt = tower->transform().position();
  StepSeconds(10);
  EXPECT_LT(glm::length(tower->transform().position() - stoppedAt), 0.05f) << "it stands";
  tower->Hurt(&terror, kw::Vec2(0), 1);  // a new hit counts from 0 again
  // Ten seconds plus restTime - 1 have passed since the first hit, so the tower would be walking
  // by now if the second hit had not restarted the count. Another 1.5 s then takes it past the end
  // of the new one.
  StepSeconds(tower->restTime - 1);
  EXPECT_TRUE(tower->isHurt());
  StepSeconds(1.5f);
  EXPECT_FALSE(tower->isHurt());
  EXPECT_EQ(tower->pointNode(), 1u) << "on towards the same waypoint";
  StepSeconds(1);
  EXPECT_GT(glm::length(tower->transform().position() - stoppedAt), 0.5f);
}

TEST_F(LightTowerTest, AHitWhileRestingDoesNotEndTheRest) {
  StepSeconds(1);
  ASSERT_TRUE(tower->isResting());
  StepSeconds(5);
  kw::SceneObject& terrorObject = world.CreateObject("Terror");
  tower->Hurt(&terrorObject.AddComponent<HugeTerrorEnemy>(), kw::Vec2(0), 1);
  // The hit came at 6 s, so this is restTime + 1.5 since the start: the rest, begun within the
  // first second, has ended, while the hurt stop lasts until restTime + 6.
  StepSeconds(tower->restTime - 4.5f);  // the rest is over, the hurt stop not yet
  EXPECT_FALSE(tower->isResting());
  EXPECT_TRUE(tower->isHurt());
  const kw::Vec3 at = tower->transform().position();
  StepSeconds(0.5f);
  EXPECT_LT(glm::length(tower->transform().position() - at), 0.05f) << "both must be over before it walks";
}

// The button comes with the player walking in while the tower rests, and goes whenever the
// player walks out.
TEST_F(LightTowerTest, ButtonZeroOnlyForAPlayerWhoWalksUpWhileTheTowerRests) {
  // A short rest, so that the test can outlast it while the player stays inside the trigger.
  tower->restTime = 2;
  PutPlayer(BesideTower());  // the tower is still walking
  EXPECT_FALSE(ButtonShown());
  StepSeconds(1);
  ASSERT_TRUE(tower->isResting());
  EXPECT_FALSE(ButtonShown()) << "already inside when the rest began";
  // Worked out again because the tower has walked to its stop since the first placement. The
  // player is then moved out and back in, as only a fresh entry during the rest brings the button.
  const kw::Vec2 beside = BesideTower();
  PutPlayer({0, 0});
  PutPlayer(beside);
  EXPECT_TRUE(ButtonShown());
  StepSeconds(2);
  ASSERT_FALSE(tower->isResting());
  EXPECT_TRUE(ButtonShown()) << "kept by a player who stays";
  PutPlayer({0, 0});
  EXPECT_FALSE(ButtonShown());
}

TEST_F(LightTowerTest, TheButtonTakesThePlayerToTheTelePoint) {
  StepSeconds(1);
  PutPlayer(BesideTower());
  ASSERT_TRUE(ButtonShown());
  Tap("HUD/InteractiveButton/LightTowerButton");
  const kw::Vec3 inside = world.Find("TowerRoom/TelePoint")->transform().position();
  EXPECT_LT(glm::length(kw::Vec2(health->transform().position() - inside)), 0.1f);
  // The agent is off while the player is in the tower's room; leaving the room has to turn it on
  // again.
  EXPECT_FALSE(health->navMeshAgent->enabled());
  const kw::Vec3 camera = world.FindWithTag("MainCamera")->transform().position();
  EXPECT_LT(glm::length(kw::Vec2(camera.x, camera.y) - kw::Vec2(inside.x, inside.y)), 0.2f);
  EXPECT_EQ(camera.z, -10) << "the camera keeps its distance";
}

// A loop of stop points only, in a small world of its own.
class StopLoopTest : public gametest::GameWorldTest {};

TEST_F(StopLoopTest, ATowerOnStopPointsOnlyRestsAtEachInTurnAndLoops) {
  kw::SceneObject* loop = world.Instantiate("Prefabs/Test/StopLoop");
  ASSERT_NE(loop, nullptr);
  auto* tower = world.FindObjectOfType<LightTowerController>();
  ASSERT_NE(tower, nullptr);
  ASSERT_EQ(tower->points().size(), 3u);
  std::vector<std::size_t> rests;
  bool wasResting = false;
  for (int frame = 0; frame < 1500 && rests.size() < 4; ++frame) {
    Step();
    // Records only the change from walking to resting, so a rest of many frames counts once. A
    // fourth entry is awaited because it alone shows the loop going from the last stop back to 0.
    if (tower->isResting() && !wasResting) {
      rests.push_back(tower->pointNode());
      const kw::Vec3 stop = tower->points()[tower->pointNode()].point->transform().position();
      EXPECT_LT(glm::length(kw::Vec2(tower->transform().position() - stop)), 0.3f);
    }
    wasResting = tower->isResting();
  }
  EXPECT_EQ(rests, (std::vector<std::size_t>{0, 1, 2, 0}));
}

}  // namespace
