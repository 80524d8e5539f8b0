/*
 * Summons living woods into a stepped forest world and follows them through the states Idle,
 * Patrol, Chase, Pickable and Escape. A test acts on a wood from outside, by laying fruit, hitting
 * it or holding its body in place, then steps the world and reads the result from the state
 * machine, the blackboard, the animator and the components. Timing is part of what is tested: the
 * state machine and animator react a step or more after their cause, so the number of steps
 * between an act and its check matters. Hits meant to land come only after the invincibility of a
 * fresh entity has been waited out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <functional>
#include <glm/geometric.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/scene/SceneObject.h"
#include "game/Enemy/LivingWood/LivingWoodEnemy.h"
#include "game/Entity/ForestWorldTest.h"
#include "game/Entity/FruitTree/RedFruit.h"
#include "game/Utilities/FsmManager.h"
#include "game/Weapon/StoneWeapon.h"

namespace {

using gametest::kLivingWoodItemId;
using gametest::kLogId;
using gametest::kRedFruitId;

class LivingWoodTest : public gametest::ForestWorldTest {
 protected:
  // Goes through the enemy pool, so the wood returned may be one that was used before and put
  // back. The marker is dereferenced at once, so the summon has to succeed.
  LivingWoodEnemy& Summon(kw::Vec2 at) {
    GameObjectPoolObject* marker = enemies->SummonEnemy("LivingWood", at);
    return *marker->gameObject().GetComponent<LivingWoodEnemy>();
  }
  static std::string State(const LivingWoodEnemy& wood) { return wood.fsmManager->currentState(); }
  static kw::Vec2 At(const kw::Component& c) { return kw::Vec2(c.transform().position()); }
  // Reads the animator's "x" and "y", not the transform. A moving wood has a direction of about
  // length 1 here, while one that idles or lies down has exactly (2, 2), which no unit direction
  // can equal.
  static kw::Vec2 Facing(const LivingWoodEnemy& wood) {
    auto* animator = wood.blackBoard.GetValue<kw::Animator*>("_LiveTreeAnimator");
    return {animator->GetFloat("x"), animator->GetFloat("y")};
  }
  static kw::CapsuleCollider& Collider(const LivingWoodEnemy& wood) {
    return *wood.gameObject().GetComponent<kw::CapsuleCollider>();
  }
  static DroppedItemController& AsItem(const LivingWoodEnemy& wood) {
    return *wood.gameObject().GetComponent<DroppedItemController>();
  }
  // FruitEnters and FruitLeaves take a collider, so this lets a test announce a fruit by hand,
  // without any overlap in the physics.
  static kw::Collider& ColliderOf(DroppedItemController& item) {
    return *item.gameObject().GetComponent<kw::CircleCollider>();
  }
  int Layer(const char* name) { return *world.settings().LayerFromName(name); }
  // The limit counts frames, not seconds. Callers assert that the result is above 0 before they
  // use it as a duration.
  int StepUntilState(const LivingWoodEnemy& wood, const std::string& state, int limit = 1000) {
    return StepUntil([&] { return State(wood) == state; }, limit);
  }
};

TEST_F(LivingWoodTest, ASummonedWoodIdlesSolidOnTheAutoLockLayerThenPatrols) {
  LivingWoodEnemy& wood = Summon({0, 0});
  EXPECT_EQ(State(wood), "Idle");
  EXPECT_EQ(wood.gameObject().layer(), Layer("Enemy(AutoLock)"));
  EXPECT_FALSE(Collider(wood).isTrigger());
  EXPECT_FALSE(AsItem(wood).isCanPickUp);
  EXPECT_EQ(wood.blackBoard.GetValue<DroppedItemController*>("droppedItemController"), &AsItem(wood));
  EXPECT_EQ(wood.blackBoard.GetValue<kw::CapsuleCollider*>("collider"), &Collider(wood));
  EXPECT_EQ(wood.blackBoard.GetValue<float>("speed"), wood.speed);
  EXPECT_EQ(Facing(wood), kw::Vec2(2, 2));

  // 5 s, give or take 2 whole seconds, then off to a point within 10 units.
  const int frames = StepUntilState(wood, "Patrol");
  ASSERT_GT(frames, 0);
  const float seconds = frames * kFrame;
  // The wait is drawn in whole seconds, so it must lie close to 3, 4, 5, 6 or 7; the tolerance
  // covers the frames lost in noticing the end.
  EXPECT_NEAR(seconds, std::round(seconds), 0.05f);
  EXPECT_GE(seconds, 3);
  EXPECT_LE(seconds, 7.05f);
  auto* agent = wood.blackBoard.GetValue<kw::NavAgent*>("navMeshAgent");
  // Measured as the patrol begins, while the wood still stands where it idled, so this is the
  // distance from its starting point.
  EXPECT_LE(glm::distance(agent->destination(), At(wood)), 10);
  EXPECT_NEAR(glm::length(Facing(wood)), 1, 1e-4f);
  const int back = StepUntilState(wood, "Idle", 500);
  ASSERT_GT(back, 0);
  EXPECT_LT(glm::distance(agent->destination(), At(wood)), 1);
  EXPECT_EQ(Facing(wood), kw::Vec2(2, 2));
}

TEST_F(LivingWoodTest, ItEatsALooseRedFruitAndLiesPickableUntilItGetsUp) {
  LivingWoodEnemy& wood = Summon({0, 0});
  DroppedItemController* fruit = Lay(kRedFruitId, {3, 1});
  Step(2);
  ASSERT_EQ(wood.targets().size(), 1u);
  EXPECT_EQ(State(wood), "Chase");
  // The fruit lies at (3, 1), about 3.16 away, so the unit direction has x = 3 / 3.16 = 0.95.
  EXPECT_GT(Facing(wood).x, 0.9f);
  Step();
  EXPECT_EQ(wood.blackBoard.GetValue<kw::Animator*>("_LiveTreeAnimator")->currentState(), "Run");

  // Running at 1.5 times its speed, 3.2 units take 0.85 s, and a while to speed up and brake.
  const int frames = StepUntilState(wood, "Pickable", 200);
  ASSERT_GT(frames, 0);
  const float layDown = Now();
  // The straight distance at full running speed is the least time possible; speeding up and
  // braking can only add to it.
  EXPECT_GT(frames * kFrame, glm::length(kw::Vec2(3, 1)) / (1.5f * wood.speed));
  EXPECT_LT(frames * kFrame, 1.6f);
  EXPECT_LT(glm::distance(At(wood), kw::Vec2(3, 1)), 0.2f);
  // The pickable layer is found by number, as the one just below "Enemy(AutoLock)", so the order
  // of the layers in the settings matters here.
  EXPECT_EQ(wood.gameObject().layer(), Layer("Enemy(AutoLock)") - 1);
  EXPECT_TRUE(Collider(wood).isTrigger());
  EXPECT_TRUE(AsItem(wood).isCanPickUp);
  EXPECT_FLOAT_EQ(wood.resistance, 99999);
  EXPECT_TRUE(wood.gameObject().CompareTag("Untagged"));  // no target for the player's lock-on
  EXPECT_FALSE(wood.navMeshAgent->enabled());
  EXPECT_EQ(Facing(wood), kw::Vec2(2, 2));
  auto* animator = wood.blackBoard.GetValue<kw::Animator*>("_LiveTreeAnimator");
  Step();
  EXPECT_EQ(animator->currentState(), "Eat");
  StepSeconds(1.6f);
  EXPECT_FALSE(fruit->gameObject().activeSelf());  // eaten: dissolved and back in its pool
  EXPECT_EQ(animator->currentState(), "Lie");

  // Hits are ignored entirely while it lies there.
  WaitOutInvincibility();
  const float hp = wood.mHp;
  wood.Hurt(nullptr, {1, 0}, 1);
  EXPECT_EQ(wood.mHp, hp);
  EXPECT_FALSE(wood.isInvisible());
  EXPECT_EQ(State(wood), "Pickable");

  // respawnTime after it lay down, it gets up; the resistance stays until it is enabled again.
  ASSERT_GT(StepUntilState(wood, "Idle", 2000), 0);
  EXPECT_NEAR(Now() - layDown, wood.respawnTime, 0.05f);
  Step();
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_TRUE(wood.navMeshAgent->enabled());
  EXPECT_FALSE(Collider(wood).isTrigger());
  EXPECT_FALSE(AsItem(wood).isCanPickUp);
  EXPECT_EQ(wood.gameObject().layer(), Layer("Enemy(AutoLock)"));
  EXPECT_TRUE(wood.gameObject().CompareTag("Enemy"));
  EXPECT_FLOAT_EQ(wood.resistance, 99999);
  // Switching the object off and on enables it again, which is what brings the resistance back to
  // 1.
  wood.gameObject().SetActive(false);
  wood.gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(wood.resistance, 1);
}

// Woods round one fruit push each other off it: within a few seconds one of them has eaten it
// (the first there claims it) and none is left chasing.
TEST_F(LivingWoodTest, WoodsSharingAFruitDoNotStallOneEatsItAndTheOthersLetItGo) {
  std::vector<LivingWoodEnemy*> woods;
  // The four stand evenly about the fruit at (0.3, 0): two at 0.3 to its left and right, two at
  // 0.6 above and below.
  for (const kw::Vec2 at : {kw::Vec2(0, 0), kw::Vec2(0.6f, 0), kw::Vec2(0.3f, 0.6f), kw::Vec2(0.3f, -0.6f)})
    woods.push_back(&Summon(at));
  DroppedItemController* fruit = Lay(kRedFruitId, {0.3f, 0});
  Step(2);
  for (LivingWoodEnemy* wood : woods) ASSERT_EQ(State(*wood), "Chase");
  const int frames = StepUntil(
      [&] {
        return std::none_of(woods.begin(), woods.end(), [](auto* w) { return State(*w) == "Chase"; });
      },
      static_cast<int>(10 / kFrame));
  ASSERT_GT(frames, 0) << "a wood still chases after 10 s";
  EXPECT_EQ(std::count_if(woods.begin(), woods.end(), [](auto* w) { return State(*w) == "Pickable"; }), 1);
  // The wait ends as soon as no wood chases, so the fruit may still be dissolving or may already
  // be switched off.
  EXPECT_TRUE(fruit->isDissolving() || !fruit->gameObject().activeSelf()) << "eaten";
}

// A fruit that cannot be reached (held where no wood can get to it) is given up after a while:
// it leaves the wood's list and the wood idles.
TEST_F(LivingWoodTest, AFruitItGetsNoNearerToIsGivenUp) {
  LivingWoodEnemy& wood = Summon({0, 0});
  DroppedItemController* fruit = Lay(kRedFruitId, {3, 0});
  Step(2);
  ASSERT_EQ(State(wood), "Chase");
  auto* body = wood.gameObject().GetComponent<kw::Body>();
  const kw::Vec2 held = body->position();
  int frames = 0;
  // Putting the body back before each step undoes the way it made in the last one. The frame limit
  // keeps the loop finite if the chase never ends.
  while (State(wood) == "Chase" && frames++ < 400) {
    body->SetPosition(held);
    Step();
  }
  EXPECT_NE(State(wood), "Chase");
  // Giving up must not pass for arriving, or the wood would lie down beside a fruit it never
  // reached.
  EXPECT_NE(State(wood), "Pickable");
  EXPECT_LE(frames * kFrame, 3.5f);
  EXPECT_TRUE(wood.targets().empty()) << "the fruit is let go";
  EXPECT_TRUE(fruit->gameObject().activeSelf());
}

TEST_F(LivingWoodTest, OnlyLooseRedFruitIsNoticedOnceForEachArrival) {
  LivingWoodEnemy& wood = Summon({0, 0});
  // Both lie 2 away, nearer than the fruit at (3, 1) that another test sees noticed, so distance
  // is not why they are ignored.
  GameObjectPoolObject* hanging = entities->SummonEntity("RedFruit", {2, 0});
  DroppedItemController* branch = Lay(gametest::kBranchId, {-2, 0});
  Step(3);
  ASSERT_NE(hanging->gameObject().GetComponent<RedFruit>(), nullptr);
  EXPECT_TRUE(wood.targets().empty());
  EXPECT_EQ(State(wood), "Idle");

  // The same fruit entering twice is listed twice; one leave takes one entry away.
  DroppedItemController* fruit = Lay(kRedFruitId, {12, 12});  // out of sight
  wood.FruitEnters(ColliderOf(*fruit));
  wood.FruitEnters(ColliderOf(*fruit));
  // The branch was never listed, so its leaving must take nothing away.
  wood.FruitLeaves(ColliderOf(*branch));
  EXPECT_EQ(wood.targets().size(), 2u);
  wood.FruitLeaves(ColliderOf(*fruit));
  EXPECT_EQ(wood.targets().size(), 1u);
  wood.FruitLeaves(ColliderOf(*fruit));
  // One leave more than there were arrivals: on an empty list it changes nothing.
  wood.FruitLeaves(ColliderOf(*fruit));
  EXPECT_TRUE(wood.targets().empty());
}

TEST_F(LivingWoodTest, AChasedFruitThatLeavesSendsItToTheNextFruitOrBackToIdle) {
  LivingWoodEnemy& wood = Summon({0, 0});
  DroppedItemController* first = Lay(kRedFruitId, {12, 12});
  DroppedItemController* second = Lay(kRedFruitId, {-12, 12});
  wood.FruitEnters(ColliderOf(*first));
  wood.FruitEnters(ColliderOf(*second));
  Step();
  ASSERT_EQ(State(wood), "Chase");
  auto* agent = wood.navMeshAgent.get();
  // The destination need not be the fruit's exact place, but the two fruits are 24 apart, so a
  // bound of 4.5 still tells which one is chased.
  EXPECT_LT(glm::distance(agent->destination(), kw::Vec2(12, 12)), 4.5f);

  // The change of target passes through Patrol for a single step, so these steps are taken one at
  // a time; a longer one would miss it.
  wood.FruitLeaves(ColliderOf(*first));
  Step();
  EXPECT_EQ(State(wood), "Chase");  // it notices only at the next check
  Step();
  EXPECT_EQ(State(wood), "Patrol");
  Step();
  EXPECT_EQ(State(wood), "Chase");
  EXPECT_LT(glm::distance(agent->destination(), kw::Vec2(-12, 12)), 4.5f);
  EXPECT_LT(Facing(wood).x, 0);
  EXPECT_NEAR(wood.transform().Find("Flip")->localEulerAngles().y, 180, 1e-3f);  // the art faces left

  wood.FruitLeaves(ColliderOf(*second));
  Step();
  EXPECT_EQ(State(wood), "Idle");
}

TEST_F(LivingWoodTest, AHitSendsItFleeingInThreeLegsThatAnotherHitDoesNotRestart) {
  LivingWoodEnemy& wood = Summon({0, 0});
  WaitOutInvincibility();
  const float start = Now();
  wood.Hurt(nullptr, {2, 0}, 1);
  EXPECT_EQ(State(wood), "Escape");
  EXPECT_EQ(wood.mHp, wood.maxHp - 1);
  // The blackboard keeps the hit's direction as given, with its length of 2.
  EXPECT_EQ(wood.blackBoard.GetValue<kw::Vec2>("direction"), kw::Vec2(2, 0));

  // The first leg runs along the hit at 1.6 times its speed (the knock-back adds half a unit).
  StepSeconds(1.1f);
  // It comes late enough to land, yet inside the first leg.
  wood.Hurt(nullptr, {0, -1}, 1);  // read only by the next escape
  EXPECT_EQ(State(wood), "Escape");
  EXPECT_EQ(wood.blackBoard.GetValue<kw::Vec2>("direction"), kw::Vec2(0, -1));
  StepSeconds(0.8f);
  const kw::Vec2 firstLeg = At(wood);
  EXPECT_NEAR(firstLeg.x, 1.6f * wood.speed * 1.9f + 0.5f, 0.5f);
  EXPECT_NEAR(firstLeg.y, -0.5f, 0.05f);  // the second hit's knock-back, no more
  EXPECT_GT(Facing(wood).x, 0.99f);

  const int frames = StepUntilState(wood, "Idle", 400);
  ASSERT_GT(frames, 0);
  // Counted from the first hit. Had the second one at 1.1 s restarted the escape, it would end
  // near 7.1 s instead.
  EXPECT_NEAR(Now() - start, 6, 0.1f);
  EXPECT_EQ(Facing(wood), kw::Vec2(2, 2));
}

TEST_F(LivingWoodTest, AHitWithoutDirectionLeavesItStandingForTheFirstLeg) {
  LivingWoodEnemy& wood = Summon({0, 0});
  WaitOutInvincibility();
  wood.Hurt(nullptr, {0, 0}, 1);
  StepSeconds(1.9f);
  EXPECT_EQ(State(wood), "Escape");
  EXPECT_LT(glm::length(At(wood)), 0.01f);
  StepSeconds(1.5f);  // a random leg: the length of its direction sets its speed
  const float moved = glm::length(At(wood));
  // Only an upper bound holds, since a short random direction makes a slow leg.
  EXPECT_LE(moved, 1.6f * wood.speed * 1.5f + 0.05f);
}

TEST_F(LivingWoodTest, PickedUpItGoesIntoThePackageAndBackToItsPoolAndComesBackIdle) {
  LivingWoodEnemy& wood = Summon({-15, -13});
  Lay(kRedFruitId, {-15, -14});
  ASSERT_GT(StepUntilState(wood, "Pickable", 200), 0);
  StepSeconds(1.6f);  // the fruit is gone
  // The player's body on it puts it into the pick-up range.
  player->transform().SetPosition(wood.transform().position());
  Step(3);
  ASSERT_EQ(range->items, std::vector<DroppedItemController*>{&AsItem(wood)});
  AsItem(wood).PickUp();
  ASSERT_EQ(store.count(), 1u);
  EXPECT_EQ(store.packageLocalItemList->front()->id, kLivingWoodItemId);
  StepSeconds(1.1f);
  auto* marker = wood.gameObject().GetComponent<GameObjectPoolObject>();
  EXPECT_FALSE(wood.gameObject().activeSelf());
  // It must be queued exactly once; a second entry would let the pool hand out the same wood
  // twice.
  EXPECT_EQ(TimesQueued(EnemyPool(), "Enemy/LivingWood", marker), 1);
  // Going back to the pool does not reset the state; the checks below show it back in Idle once
  // summoned again.
  EXPECT_EQ(State(wood), "Pickable");

  // The pool may hand out other woods first, so summon until this very one is active again, at
  // most six times.
  for (int i = 0; i < 6 && !wood.gameObject().activeSelf(); ++i) Summon({5, 5});
  ASSERT_TRUE(wood.gameObject().activeSelf());
  EXPECT_EQ(State(wood), "Idle");
  EXPECT_TRUE(wood.navMeshAgent->enabled());
  EXPECT_FALSE(Collider(wood).isTrigger());
  EXPECT_FALSE(AsItem(wood).isCanPickUp);
  EXPECT_EQ(wood.gameObject().layer(), Layer("Enemy(AutoLock)"));
  EXPECT_FLOAT_EQ(wood.resistance, 1);
  EXPECT_TRUE(wood.targets().empty());
}

TEST_F(LivingWoodTest, KilledItLeavesALog) {
  LivingWoodEnemy& wood = Summon({2, 2});
  WaitOutInvincibility();
  // Logs may already lie in the forest, so only the difference counts.
  const int logs = Lying(kLogId);
  wood.Hurt(nullptr, {0, 0}, wood.maxHp);
  EXPECT_TRUE(wood.isDying);
  EXPECT_EQ(Lying(kLogId), logs + 1);
}

// A living wood of a kind of its own: the stone tells it by class.
class OldWood : public LivingWoodEnemy {};

TEST_F(LivingWoodTest, TheStoneHurtsEveryKindOfLivingWoodAndNothingElse) {
  kw::SceneObject& stoneObject = world.CreateObject("Stone");
  StoneWeapon& stone = stoneObject.AddComponent<StoneWeapon>();
  LivingWoodEnemy& wood = Summon({2, 2});
  LivingWoodEnemy& old = Attacker<OldWood>("Old wood");
  GameEntity& plain = Attacker<GameEntity>("Plain");
  old.mHp = plain.mHp = 6;
  WaitOutInvincibility();
  // The casts give the list one element type, which the loop needs to deduce it. The stone returns
  // false for all three, so the result does not tell whether it did harm; mHp does.
  for (GameEntity* entity : {static_cast<GameEntity*>(&wood), static_cast<GameEntity*>(&old), &plain})
    EXPECT_FALSE(stone.OnHittingEntity(*entity));
  EXPECT_EQ(wood.mHp, wood.maxHp - 1);
  EXPECT_EQ(old.mHp, 5);
  EXPECT_EQ(State(old), "Escape");
  EXPECT_EQ(plain.mHp, 6);
}

}  // namespace
