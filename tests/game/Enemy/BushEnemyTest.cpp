#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/SceneObject.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/Enemy/Bush/BushEnemy.h"
#include "game/Entity/GameWorldTest.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageTableItem.h"
#include "game/Player/PlayerHealthController.h"
#include "game/Utilities/FsmManager.h"

namespace {

// A bush that sits still until it finds the player ("Prefabs/Test/SteadyBush": idle 100 s,
// chases 3 s, rests 1 s) at the origin of open ground, the player far off to the right.
class BushTest : public gametest::GameWorldTest {
 protected:
  BushTest() {
    world.CreateObject("Ground").AddComponent<kw::NavMeshSurface>().SetRects({{{-15, -15}, {15, 15}}});
    world.Instantiate("Prefabs/DroppedItem/DroppedItemManager");
    playerObject = world.Instantiate("Prefabs/Player");
    playerObject->transform().SetPosition({9, 0, 0});
    player = playerObject->GetComponent<PlayerHealthController>();
    bush = world.Instantiate("Prefabs/Test/SteadyBush")->GetComponent<BushEnemy>();
    Step();
  }

  std::string State() const { return bush->fsmManager->currentState(); }
  kw::SceneObject& Child(const std::string& path) const { return bush->transform().Find(path)->gameObject(); }
  kw::NavAgent& Agent() const { return *bush->navMeshAgent; }
  void PutPlayer(kw::Vec2 at) {
    playerObject->transform().SetPosition(kw::Vec3(at, 0));
    Step(2);  // the trigger area hears the player stay from the step after it entered
  }
  // Frames until `done`; -1 after `limit`.
  int StepUntil(const std::function<bool()>& done, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (done()) return i;
    }
    return -1;
  }

  kw::SceneObject* playerObject = nullptr;
  PlayerHealthController* player = nullptr;
  BushEnemy* bush = nullptr;
};

TEST_F(BushTest, SitsStillAndHarmlessUntilThePlayerComesNear) {
  EXPECT_EQ(State(), "Idle");
  EXPECT_FALSE(bush->gameObject().GetComponent<kw::CapsuleCollider>()->enabled());
  EXPECT_TRUE(Child("FindRangeBox").activeSelf());
  EXPECT_FALSE(Child("Flip/HitBox").activeSelf());
  EXPECT_EQ(bush->resistance, 99999);

  PutPlayer({2, 0.5f});
  EXPECT_EQ(State(), "Chase");
  EXPECT_FALSE(Child("FindRangeBox").activeSelf());
  EXPECT_TRUE(bush->gameObject().GetComponent<kw::CapsuleCollider>()->enabled());
  EXPECT_EQ(bush->resistance, 1);
  // Switching its detection area off took the player out of range.
  EXPECT_FALSE(bush->blackBoard.GetValue<bool>("isPlayerInRange"));
}

TEST_F(BushTest, IdlesThenPatrolsNearWhereItWasMadeAndIdlesThereAgain) {
  BushEnemy& walker = *world.Instantiate("Prefabs/Enemy/Bush")->GetComponent<BushEnemy>();
  walker.transform().SetPosition({-6, -6, 0});
  // The template's idle time is 7 s, plus -5 to 4.
  const int idleFrames = StepUntil([&] { return walker.fsmManager->currentState() == "Patrol"; });
  EXPECT_GE(idleFrames * kFrame, 7 - 5 - kFrame);
  EXPECT_LE(idleFrames * kFrame, 7 + 4 + kFrame);
  EXPECT_TRUE(walker.blackBoard.GetValue<bool>("isStanding"));
  const kw::Vec2 summon = walker.blackBoard.GetValue<kw::Vec2>("summonPoint");
  EXPECT_LE(glm::distance(walker.navMeshAgent->destination(), summon), 10.01f);
  ASSERT_GT(StepUntil([&] { return walker.fsmManager->currentState() == "Idle"; }), 0);
  EXPECT_LT(glm::distance(kw::Vec2(walker.transform().position()), walker.navMeshAgent->destination()), 0.5f);
}

// On a small patch of ground most patrol points lie off the mesh: the bush heads for the
// nearest point a way leads to, idles there and goes on patrolling, instead of standing in
// "Patrol" for good.
TEST_F(BushTest, APatrolPointOffTheMeshIsTakenOnTheMesh) {
  world.Find("Ground")->SetActive(false);
  world.CreateObject("Patch").AddComponent<kw::NavMeshSurface>().SetRects({{{-3, -3}, {3, 3}}});
  BushEnemy& walker = *world.Instantiate("Prefabs/Enemy/Bush")->GetComponent<BushEnemy>();
  for (int patrol = 0; patrol < 6; ++patrol) {
    ASSERT_GT(StepUntil([&] { return walker.fsmManager->currentState() == "Patrol"; }, 1200), 0);
    const kw::Vec2 target = walker.navMeshAgent->destination();
    EXPECT_LE(std::max(std::abs(target.x), std::abs(target.y)), 3.01f)
        << "patrol " << patrol << " to (" << target.x << ", " << target.y << ")";
    ASSERT_GT(StepUntil([&] { return walker.fsmManager->currentState() == "Idle"; }, 1200), 0)
        << "patrol " << patrol << " to (" << target.x << ", " << target.y << ")";
  }
}

// A bush held off its patrol point (here by a wall of bodies it cannot pass, as a thicket's
// corner holds it) counts as arrived once it gets no nearer for 3 s.
TEST_F(BushTest, APatrolThatGetsNoNearerCountsAsArrived) {
  BushEnemy& walker = *world.Instantiate("Prefabs/Enemy/Bush")->GetComponent<BushEnemy>();
  walker.transform().SetPosition({-6, -6, 0});
  ASSERT_GT(StepUntil([&] { return walker.fsmManager->currentState() == "Patrol"; }, 1200), 0);
  // Held where it stands, as if wedged.
  auto* body = walker.gameObject().GetComponent<kw::Body>();
  const kw::Vec2 held = body->position();
  const float distance = glm::distance(held, walker.navMeshAgent->destination());
  if (distance < 1) GTEST_SKIP() << "the patrol point is too near to be held off it";
  int frames = 0;
  while (walker.fsmManager->currentState() == "Patrol" && frames++ < 400) {
    body->SetPosition(held);
    Step();
  }
  EXPECT_EQ(walker.fsmManager->currentState(), "Idle");
  EXPECT_GE(frames * kFrame, 3.0f);
  EXPECT_LE(frames * kFrame, 3.5f);
}

// Hits land only while it rests; outside "Rest" they change nothing but the note that the
// player has hit it.
struct HurtCase {
  const char* state;
  bool hurts;
};

class BushHurtTest : public BushTest, public testing::WithParamInterface<HurtCase> {};

TEST_P(BushHurtTest, OnlyARestingBushIsHurt) {
  const HurtCase c = GetParam();
  PutPlayer({-9, 0});
  StepSeconds(0.7f);  // past the invincibility of a fresh entity
  bush->fsmManager->ChangeState(c.state);
  ASSERT_EQ(State(), c.state);
  const float hp = bush->mHp;
  bush->Hurt(player, {1, 0}, 1);
  EXPECT_TRUE(bush->blackBoard.GetValue<bool>("isAttackedByPlayer"));
  EXPECT_EQ(bush->mHp, c.hurts ? hp - 1 : hp);
  EXPECT_EQ(bush->isInvisible(), c.hurts);
  // A resting bush is next to unmovable.
  EXPECT_LT(glm::length(bush->rigidbody->velocity()), 0.001f);
}

INSTANTIATE_TEST_SUITE_P(States, BushHurtTest,
                         testing::Values(HurtCase{"Idle", false}, HurtCase{"Patrol", false},
                                         HurtCase{"Chase", false}, HurtCase{"Attack", false},
                                         HurtCase{"Rest", true}),
                         [](const auto& info) { return std::string(info.param.state); });

TEST_F(BushTest, HitsByOthersAreNotTheIsAttackedByPlayerNote) {
  StepSeconds(0.7f);
  bush->Hurt(nullptr, {0, 0}, 1);
  EXPECT_FALSE(bush->blackBoard.GetValue<bool>("isAttackedByPlayer"));
}

TEST_F(BushTest, ChasesAndStrikesAPlayerStandingStill) {
  PackageLocalItemsData& store = PackageLocalItemsData::instance();
  PutPlayer({2.5f, 0.1f});
  ASSERT_EQ(State(), "Chase");
  ASSERT_GT(StepUntil([&] { return State() == "Attack"; }, 300), 0);
  // It strikes once the player's body is within 1.5 in front of it, turned to the right.
  EXPECT_EQ(Child("Flip").transform().eulerAngles().y, 180);
  EXPECT_LE(2.5f - 0.25f - bush->transform().position().x, 1.5f);

  const float hp = player->mHp, burning = store.burningTime, since = Now();
  // The strike frame of the animation makes the hit box live.
  ASSERT_GT(StepUntil([&] { return bush->isAttacking(); }, 60), 0);
  EXPECT_TRUE(Child("Flip/HitBox").activeSelf());
  Step(3);
  EXPECT_EQ(player->mHp, hp - bush->attackDamage);
  // The burning time drops by the strike on top of the burning.
  EXPECT_NEAR(store.burningTime, burning - (Now() - since) - bush->attackDamage, 0.03f);
  StepSeconds(0.5f);
  EXPECT_FALSE(bush->isAttacking());
  EXPECT_FALSE(Child("Flip/HitBox").activeSelf());
  EXPECT_EQ(player->mHp, hp - bush->attackDamage);  // one strike, one hit
}

TEST_F(BushTest, PlayerRightAboveCountsAsLyingToTheRight) {
  PutPlayer({0, 2});
  ASSERT_EQ(State(), "Chase");
  ASSERT_GT(StepUntil([&] { return !Agent().isStopped(); }, 200), 0);  // done waiting
  EXPECT_EQ(Agent().destination(), kw::Vec2(-0.7f, 2));
}

// A chase that began from sitting still waits 1 + _randValue seconds before it moves; the
// offset drifts by -2..1 with every chase and is never reset, so the wait changes from chase
// to chase and, once it falls to zero or below, the bush moves at once.
TEST_F(BushTest, ChaseDelayDriftsFromChaseToChase) {
  PutPlayer({-5, 2});
  bush->fsmManager->ChangeState("Chase");
  bush->blackBoard.SetValue("isAttackedByPlayer", true);  // it chases again after every rest
  auto* animator = bush->blackBoard.GetValue<kw::Animator*>("animator");
  ASSERT_NE(animator, nullptr);
  std::vector<int> waits;
  for (int chase = 0; chase < 10; ++chase) {
    // The chase step turns the bush toward the player once it has waited.
    animator->SetFloat("MoveAngle", -1);
    const int frames = StepUntil([&] { return animator->GetFloat("MoveAngle") >= 0; }, 300);
    ASSERT_GT(frames, 0);
    waits.push_back(frames);
    ASSERT_GT(StepUntil([&] { return State() == "Rest"; }, 1500), 0);
    ASSERT_GT(StepUntil([&] { return State() == "Chase"; }, 100), 0);
  }
  bool changed = false, atOnce = false;
  for (std::size_t i = 0; i < waits.size(); ++i) {
    const float seconds = (waits[i] - 1) * kFrame;
    // A whole number of seconds (a frame late at most), never negative.
    EXPECT_NEAR(seconds, std::round(seconds), 0.03f) << "chase " << i;
    if (i > 0 && waits[i] != waits[i - 1]) changed = true;
    if (waits[i] == 1) atOnce = true;
    if (i > 0 && waits[i] > 1 && waits[i - 1] > 1) {
      const float drift = std::round((waits[i] - waits[i - 1]) * kFrame);
      EXPECT_GE(drift, -2) << "chase " << i;
      EXPECT_LE(drift, 1) << "chase " << i;
    }
  }
  EXPECT_TRUE(changed);
  EXPECT_TRUE(atOnce);
}

TEST_F(BushTest, ChaseFromAPatrolHasNoDelay) {
  bush->fsmManager->ChangeState("Patrol");
  Step();
  PutPlayer({2, 0});
  ASSERT_EQ(State(), "Chase");
  EXPECT_FALSE(Agent().isStopped());
  EXPECT_NE(Agent().destination(), bush->blackBoard.GetValue<kw::Vec2>("summonPoint"));
}

// After its rest a bush chases on if the player has hit it (or is in range), else it idles.
struct AfterRestCase {
  bool attackedByPlayer;
  const char* next;
};

class BushAfterRestTest : public BushTest, public testing::WithParamInterface<AfterRestCase> {};

TEST_P(BushAfterRestTest, ChasesOnOnlyIfProvoked) {
  const AfterRestCase c = GetParam();
  bush->blackBoard.SetValue("isAttackedByPlayer", c.attackedByPlayer);
  bush->fsmManager->ChangeState("Rest");
  StepSeconds(0.9f);
  EXPECT_EQ(State(), "Rest");  // nothing ends a rest early
  StepSeconds(0.2f);
  EXPECT_EQ(State(), c.next);
}

INSTANTIATE_TEST_SUITE_P(Provoked, BushAfterRestTest,
                         testing::Values(AfterRestCase{false, "Idle"}, AfterRestCase{true, "Chase"}));

TEST_F(BushTest, SwitchedOffMidStrikeItComesBackWithoutALiveHitBox) {
  bush->Attack();
  ASSERT_TRUE(Child("Flip/HitBox").activeSelf());
  bush->gameObject().SetActive(false);
  bush->gameObject().SetActive(true);
  EXPECT_FALSE(bush->isAttacking());
  EXPECT_FALSE(Child("Flip/HitBox").activeSelf());
  EXPECT_EQ(State(), "Idle");
  EXPECT_FALSE(bush->blackBoard.GetValue<bool>("isAttackedByPlayer"));
}

TEST_F(BushTest, DiesInRestLeavingABranch) {
  StepSeconds(0.7f);
  bush->fsmManager->ChangeState("Rest");
  bush->Hurt(player, {0, 0}, bush->maxHp);
  EXPECT_TRUE(bush->isDying);
  std::vector<DroppedItemController*> laid;
  for (auto* item : world.FindObjectsOfType<DroppedItemController>())
    if (item->tableItem && item->tableItem->id == 3) laid.push_back(item);
  ASSERT_EQ(laid.size(), 1u);
  EXPECT_NEAR(
      glm::distance(kw::Vec2(laid[0]->transform().position()), kw::Vec2(bush->transform().position())), 0,
      0.2f);
}

}  // namespace
