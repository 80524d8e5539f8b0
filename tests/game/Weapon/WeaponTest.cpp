#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Body.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/Weapon/WeaponWorldTest.h"

namespace {

using gametest::kNiceStickId;
using gametest::kSpearId;
using gametest::kStoneId;

class WeaponTest : public gametest::WeaponWorldTest {};

// a - b in degrees, in (-180, 180].
float AngleBetween(float a, float b) { return -std::remainder(b - a, 360.0f); }

TEST_F(WeaponTest, PoolHoldsFiveOfEachWeaponRecordShowingItsSprite) {
  for (const int id : {kStoneId, kNiceStickId, kSpearId}) {
    const PackageWeaponItem& record = Record(id);
    EXPECT_EQ(manager->pool[record.weaponPrefab].size(), 5u) << record.weaponPrefab;
    WeaponBasic& weapon = Throw(id, {1, 0});
    Step();
    EXPECT_EQ(weapon.weaponItem, &record);
    EXPECT_EQ(weapon.tableItem, &record);
    EXPECT_EQ(weapon.gameObject().GetComponent<kw::SpriteRenderer>()->sprite(), record.imgPath);
  }
}

TEST_F(WeaponTest, EmptyQueueGrowsByOne) {
  const PackageWeaponItem& stone = Record(kStoneId);
  std::vector<WeaponBasic*> taken;
  for (int i = 0; i < 7; ++i) {
    taken.push_back(manager->GetWeapon(stone.weaponPrefab, &stone));
    ASSERT_NE(taken.back(), nullptr);
  }
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(std::unique(taken.begin(), taken.end()), taken.end());  // seven different weapons
  EXPECT_TRUE(manager->pool[stone.weaponPrefab].empty());
  EXPECT_EQ(taken.front()->gameObject().transform().parent(), &manager->transform());
  EXPECT_EQ(taken.back()->weaponItem, &stone);
}

// Flight by charge ratio, stone: 10 units/s and 0.8 s at a full charge.
struct FlightCase {
  float ratio;
  float speed;
  float seconds;
};

class WeaponFlightTest : public WeaponTest, public testing::WithParamInterface<FlightCase> {};

TEST_P(WeaponFlightTest, SpeedAndFlightTimeFollowTheRatio) {
  const FlightCase c = GetParam();
  WeaponBasic& stone = Throw(kStoneId, {2, 0}, c.ratio);
  EXPECT_EQ(stone.transform().position(), thrower->transform().position());
  Step();
  EXPECT_NEAR(stone.gameObject().GetComponent<kw::Body>()->velocity().x, c.speed, 1e-4f);
  const int frames = StepUntil([&] { return !stone.isFlying(); });
  // It lands in the first step past the flight time; the step before still moved it.
  EXPECT_NEAR((frames + 1) * 0.02f, c.seconds, 0.021f);
  EXPECT_NEAR(stone.transform().position().x, c.speed * c.seconds, c.speed * 0.021f);
  EXPECT_EQ(stone.gameObject().GetComponent<kw::Body>()->velocity(), kw::Vec2(0));
  EXPECT_TRUE(stone.isCanPickUp);
}

INSTANTIATE_TEST_SUITE_P(Ratios, WeaponFlightTest,
                         testing::Values(FlightCase{1, 10, 0.8f}, FlightCase{0.5f, 5, 0.56f},
                                         FlightCase{0.7f, 7, 0.56f}, FlightCase{0.85f, 8.5f, 0.68f}));

// Turned along the throw (sprite pointing up at rest), then tilted on landing: against the
// clock when flying left, with it otherwise.
struct TiltCase {
  kw::Vec2 direction;
  float thrownAngle;
  float tiltSign;
};

class WeaponTiltTest : public WeaponTest, public testing::WithParamInterface<TiltCase> {};

TEST_P(WeaponTiltTest, TurnsAlongTheThrowAndTiltsOnLanding) {
  const TiltCase c = GetParam();
  WeaponBasic& stone = Throw(kStoneId, c.direction);
  EXPECT_NEAR(AngleBetween(stone.transform().localEulerAngles().z, c.thrownAngle), 0, 1e-3f);
  ASSERT_GT(StepUntil([&] { return !stone.isFlying(); }), 0);
  Step(5);
  const float tilt = AngleBetween(stone.transform().localEulerAngles().z, c.thrownAngle) * c.tiltSign;
  EXPECT_GE(tilt, 20 - 1e-3f);
  EXPECT_LE(tilt, 29 + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Directions, WeaponTiltTest,
                         testing::Values(TiltCase{{1, 0}, -90, -1}, TiltCase{{-1, 0}, 90, 1},
                                         TiltCase{{-1, 1}, 45, 1}, TiltCase{{1, -1}, -135, -1},
                                         TiltCase{{0, -1}, 180, -1}, TiltCase{{0, 1}, 0, -1}));

TEST_F(WeaponTest, ZeroDirectionStaysWhereThrown) {
  WeaponBasic& stone = Throw(kStoneId, {0, 0});
  EXPECT_EQ(stone.initialVelocity(), kw::Vec2(0));
  EXPECT_EQ(stone.transform().localEulerAngles().z, 0);
}

TEST_F(WeaponTest, NeverHitsItsThrower) {
  WaitOutInvincibility();
  // Thrown straight out of the thrower and, the second time, back through it.
  WeaponBasic& stone = Throw(kStoneId, {1, 0});
  thrower->transform().SetPosition({1, 0, 0});
  ASSERT_GT(StepUntil([&] { return !stone.isFlying(); }), 30);
  EXPECT_EQ(thrower->mHp, 100);
  EXPECT_NEAR(stone.transform().position().x, 8, 0.25f);
}

TEST_F(WeaponTest, HitHurtsTheEntityAndTheStoneDissolvesBackIntoItsPool) {
  gametest::WeaponWorldTest::MakeEnemy({3, 0});
  BadNormalEnemy& enemy = *world.FindObjectOfType<BadNormalEnemy>();
  WaitOutInvincibility();
  WeaponBasic& stone = Throw(kStoneId, {1, 0});
  ASSERT_GT(StepUntil([&] { return !stone.isFlying(); }), 0);
  EXPECT_EQ(enemy.mHp, 99);
  EXPECT_FALSE(stone.isCanPickUp);
  EXPECT_LT(stone.transform().position().x, 3);
  EXPECT_TRUE(stone.gameObject().activeSelf());
  StepSeconds(1.6f);
  EXPECT_FALSE(stone.gameObject().activeSelf());
  EXPECT_EQ(Queued(stone.weaponItem->weaponPrefab, stone), 1);
}

// Stick and spear stay in an entity with a "WeaponPool" and dissolve without one.
struct StickCase {
  int id;
  bool withWeaponPool;
};

class WeaponStickTest : public WeaponTest, public testing::WithParamInterface<StickCase> {};

TEST_P(WeaponStickTest, SticksOnlyWhereThereIsAWeaponPool) {
  const StickCase c = GetParam();
  GameEntity& target =
      c.withWeaponPool ? static_cast<GameEntity&>(MakeEnemy({3, 0})) : MakeEntity("Plain", {3, 0});
  WaitOutInvincibility();
  WeaponBasic& weapon = Throw(c.id, {1, 0});
  ASSERT_GT(StepUntil([&] { return !weapon.isFlying(); }), 0);
  EXPECT_EQ(target.mHp, 100 - weapon.weaponItem->damage);
  EXPECT_FALSE(weapon.isCanPickUp);

  kw::Transform* weaponPool = target.transform().Find("WeaponPool");
  auto* body = weapon.gameObject().GetComponent<kw::Body>();
  if (c.withWeaponPool) {
    EXPECT_EQ(weapon.transform().parent(), weaponPool);
    EXPECT_EQ(body->bodyType(), kw::BodyType::Kinematic);
    // It rides along with the entity.
    target.transform().Translate({0, 2, 0});
    Step(3);
    EXPECT_NEAR(weapon.transform().position().y, 2, 1e-4f);
    EXPECT_TRUE(weapon.gameObject().activeSelf());
  } else {
    EXPECT_EQ(weapon.transform().parent(), &manager->transform());
    StepSeconds(1.6f);
    EXPECT_FALSE(weapon.gameObject().activeSelf());
    EXPECT_EQ(Queued(weapon.weaponItem->weaponPrefab, weapon), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WeaponStickTest,
                         testing::Values(StickCase{kNiceStickId, true}, StickCase{kNiceStickId, false},
                                         StickCase{kSpearId, true}, StickCase{kSpearId, false}));

TEST_F(WeaponTest, StickSwitchesOffWhatItHitsWithoutItsDeath) {
  BadNormalEnemy& enemy = MakeEnemy({3, 0});
  WaitOutInvincibility();
  WeaponBasic& stick = Throw(kNiceStickId, {1, 0});
  ASSERT_GT(StepUntil([&] { return !stick.isFlying(); }), 0);
  EXPECT_FALSE(enemy.isDying);
  StepSeconds(2.1f);
  EXPECT_FALSE(enemy.gameObject().activeSelf());
  EXPECT_FALSE(enemy.isDying);  // switched off, not killed
  // Switched off, the enemy let the stick go.
  EXPECT_FALSE(stick.gameObject().activeSelf());
  EXPECT_EQ(stick.transform().parent(), &manager->transform());
}

TEST_F(WeaponTest, FastWeaponDoesNotSkipOverATarget) {
  // 1.8 units per physics step: the target lies between where two steps end.
  PackageWeaponItem fast = Record(kSpearId);
  fast.maxFlyingSpeed = 90;
  fast.flyingTime = 0.1f;
  // Thrown from far off the pool, at a target the very first step passes over.
  thrower->transform().SetPosition({10, 0, 0});
  GameEntity& target = MakeEntity("Target", {9.1f, 0.3f});
  WaitOutInvincibility();
  WeaponBasic& spear = Weapon(kSpearId);
  spear.weaponItem = &fast;
  spear.Throw(*thrower, {-1, 0}, 1);
  ASSERT_GT(StepUntil([&] { return !spear.isFlying(); }), 0);
  EXPECT_EQ(target.mHp, 100 - fast.damage);
  EXPECT_NEAR(spear.transform().position().x, 9.1f, 0.5f);
}

// An entity whose body is on its root and whose colliders are children: what the weapon
// touches is a child's collider, but the entity it hits is the one that owns the body.
class WeaponChildColliderTest : public WeaponTest {
 protected:
  GameEntity& MakeEntityWithChildCollider(kw::Vec2 at, float triggerAreaRadius) {
    kw::SceneObject& object = world.CreateObject("ChildColliders");
    object.transform().SetPosition(kw::Vec3(at, 0));
    object.AddComponent<kw::Body>().SetLinearDamping(10);
    GameEntity& entity = object.AddComponent<GameEntity>();
    entity.mHp = entity.maxHp = 100;
    kw::SceneObject& hurtBox = world.CreateObject("HurtBox", &object.transform());
    hurtBox.AddComponent<kw::CircleCollider>().SetRadius(0.4f);
    if (triggerAreaRadius > 0) {
      kw::SceneObject& area = world.CreateObject("FindRangeBox", &object.transform());
      auto& trigger = area.AddComponent<kw::CircleCollider>();
      trigger.SetRadius(triggerAreaRadius);
      trigger.SetTrigger(true);
    }
    return entity;
  }
};

TEST_F(WeaponChildColliderTest, HitsTheEntityThatOwnsTheBodyOfAChildCollider) {
  GameEntity& target = MakeEntityWithChildCollider({3, 0}, 0);
  WaitOutInvincibility();
  WeaponBasic& stone = Throw(kStoneId, {1, 0});
  ASSERT_GT(StepUntil([&] { return !stone.isFlying(); }), 0);
  EXPECT_EQ(target.mHp, 99);
  EXPECT_NEAR(stone.transform().position().x, 2.5f, 0.25f);
}

TEST_F(WeaponChildColliderTest, FliesThroughATriggerAreaToTheSolidCollider) {
  // A detection area is not the entity's body: the stone stops at the solid collider.
  GameEntity& target = MakeEntityWithChildCollider({4, 0}, 2.5f);
  WaitOutInvincibility();
  WeaponBasic& stone = Throw(kStoneId, {1, 0});
  ASSERT_GT(StepUntil([&] { return !stone.isFlying(); }), 0);
  EXPECT_EQ(target.mHp, 99);
  EXPECT_NEAR(stone.transform().position().x, 3.5f, 0.25f);
}

}  // namespace
