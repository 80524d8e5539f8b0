/*
 * Drives a GameEntity through creation, hits, death and reactivation and checks the state it
 * leaves behind. CountingEntity sits in the entity's overridable hooks and records how often they
 * run, so a test can tell a hit that was ignored before the hook from one the hook absorbed.
 * MakeEntity builds the object around it, and time then passes in frames of 0.02 s. Since a new
 * entity ignores hits at first, tests that need a hit to land call WaitOutInvincibility
 * beforehand.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Entity/GameWorldTest.h"
#include "game/GameEntity.h"
#include "game/Utilities/FsmManager.h"

namespace {

// An entity kind that counts its hooks and can absorb hits.
class CountingEntity : public GameEntity {
 public:
  explicit CountingEntity(float hp, float resist = 1) {
    maxHp = hp;
    resistance = resist;
    zOffset = 0.5f;
  }
  // Returning true absorbs the hit. The count goes up first, so absorbed hits are counted as well.
  bool OnHurt(GameEntity*, kw::Vec2, float) override {
    ++hurtCalls;
    return absorb;
  }
  void OnDie() override {
    ++dieCalls;
    dyingWhenDied = isDying;
  }
  int hurtCalls = 0;
  int dieCalls = 0;
  bool absorb = false;
  // Starts out true, so the death test's check for false passes only if OnDie ran and saw isDying
  // still unset.
  bool dyingWhenDied = true;
};

class GameEntityTest : public gametest::GameWorldTest {
 protected:
  // The body, collider and child sprite are in place before the entity is added, because its
  // references to them are checked straight after creation, with no frame in between. Each call
  // overwrites `object`, so Sprite() and Dissolve() speak of the latest entity.
  CountingEntity& MakeEntity(float hp = 3, float resist = 1) {
    object = &world.CreateObject("Entity");
    object->AddComponent<kw::Body>();
    object->AddComponent<kw::CircleCollider>().SetRadius(0.3f);
    world.CreateObject("Sprite", &object->transform()).AddComponent<kw::SpriteRenderer>();
    return object->AddComponent<CountingEntity>(hp, resist);
  }
  // Past the invincibility every entity has after it is enabled.
  void WaitOutInvincibility() { StepSeconds(1.1f); }
  // Has to find the renderer while the object is inactive too: the death test reads it after the
  // entity has switched itself off.
  kw::SpriteRenderer& Sprite() { return *object->GetComponentInChildren<kw::SpriteRenderer>(true); }
  // 0 once the entity is enabled, rising to 1 by the time a dead one is deactivated.
  float Dissolve() { return Sprite().material().GetFloat("_Value"); }

  kw::SceneObject* object = nullptr;
};

TEST_F(GameEntityTest, CreationEquipsTheEntity) {
  CountingEntity& e = MakeEntity(7);
  EXPECT_EQ(e.mHp, 7);
  ASSERT_TRUE(e.fsmManager);
  EXPECT_EQ(object->GetComponent<FsmManager>(), e.fsmManager.get());
  ASSERT_TRUE(e.navMeshAgent);
  EXPECT_EQ(e.blackBoard.GetValue<kw::NavAgent*>("navMeshAgent"), e.navMeshAgent.get());
  EXPECT_FLOAT_EQ(e.navMeshAgent->radius(), e.radius);
  EXPECT_EQ(e.rigidbody.get(), object->GetComponent<kw::Body>());
  EXPECT_EQ(e.spriteRenderer.get(), &Sprite());
}

TEST_F(GameEntityTest, ANewlyEnabledEntityIgnoresHitsForItsFirstPeriod) {
  CountingEntity& e = MakeEntity();
  EXPECT_TRUE(e.isInvisible());
  e.Hurt(nullptr, kw::Vec2(1, 0), 1);
  // Exactly 50 frames: at 1.0 s the entity still ignores hits, and five more frames end the
  // period.
  StepSeconds(1.0f);
  e.Hurt(nullptr, kw::Vec2(1, 0), 1);
  EXPECT_EQ(e.hurtCalls, 0);
  EXPECT_EQ(e.mHp, 3);
  StepSeconds(0.1f);
  EXPECT_FALSE(e.isInvisible());
  e.Hurt(nullptr, kw::Vec2(0), 1);
  EXPECT_EQ(e.hurtCalls, 1);
  EXPECT_EQ(e.mHp, 2);
}

TEST_F(GameEntityTest, AHitFlashesBlinksAndIgnoresHitsUntilThePeriodEnds) {
  CountingEntity& e = MakeEntity();
  WaitOutInvincibility();
  e.Hurt(nullptr, kw::Vec2(0), 0);  // no damage still makes it invincible
  EXPECT_TRUE(e.isInvisible());
  EXPECT_EQ(e.mHp, 3);
  EXPECT_EQ(Sprite().material().GetInt("_isSlash"), 1);
  // 0.06 s after the hit, just past the 0.05 s flash.
  Step(3);
  EXPECT_EQ(Sprite().material().GetInt("_isSlash"), 0);
  Step(8);
  EXPECT_LT(Sprite().alpha(), 0.8f);
  e.Hurt(nullptr, kw::Vec2(0), 1);
  EXPECT_EQ(e.hurtCalls, 1);  // the second hit is ignored, hook included
  StepSeconds(0.7f);          // 0.92 s after the hit; the period lasts 0.05 + 1 s
  EXPECT_TRUE(e.isInvisible());
  StepSeconds(0.2f);
  EXPECT_FALSE(e.isInvisible());
  EXPECT_EQ(Sprite().alpha(), 1);
  Step(10);
  EXPECT_EQ(Sprite().alpha(), 1);  // the blink is gone for good
}

TEST_F(GameEntityTest, KnockBackIsTheDirectionTimesFiveOverTheResistance) {
  struct Case {
    float resistance;
    kw::Vec2 direction;
    kw::Vec2 velocity;
  };
  // The second case shows that length counts: (0, -2) * 5 / 2 = (0, -5). In the third, 5 / 99999
  // is about 0.00005, so such an entity practically stays put.
  for (const Case& c :
       {Case{1, {1, 0}, {5, 0}}, Case{2, {0, -2}, {0, -5}}, Case{99999, {1, 0}, {5.0f / 99999, 0}}}) {
    SCOPED_TRACE(c.resistance);
    CountingEntity& e = MakeEntity(3, c.resistance);
    WaitOutInvincibility();
    e.Hurt(nullptr, c.direction, 1);
    const kw::Vec2 v = e.rigidbody->velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
    // The next case makes its entity at the same spot, so this one has to be gone first.
    world.Destroy(*object);
    Step();
  }
}

TEST_F(GameEntityTest, AnAbsorbedHitChangesNothing) {
  CountingEntity& e = MakeEntity();
  WaitOutInvincibility();
  e.absorb = true;
  e.Hurt(nullptr, kw::Vec2(1, 0), 2);
  EXPECT_EQ(e.hurtCalls, 1);
  EXPECT_EQ(e.mHp, 3);
  EXPECT_FALSE(e.isInvisible());
  EXPECT_EQ(e.rigidbody->velocity(), kw::Vec2(0));
  // Lands without any waiting, because an absorbed hit starts no invincibility.
  e.Hurt(nullptr, kw::Vec2(1, 0), 2);
  EXPECT_EQ(e.hurtCalls, 2);
}

TEST_F(GameEntityTest, DeathAtExactlyZeroComesOnceThenDissolvesAndDeactivates) {
  CountingEntity& e = MakeEntity(3);
  WaitOutInvincibility();
  e.Hurt(nullptr, kw::Vec2(0), 3);
  EXPECT_EQ(e.dieCalls, 1);
  EXPECT_FALSE(e.dyingWhenDied);
  EXPECT_TRUE(e.isDying);
  StepSeconds(1.2f);  // past the invincibility: only the dying mark keeps hits out now
  e.Hurt(nullptr, kw::Vec2(0), 3);
  EXPECT_EQ(e.hurtCalls, 1);
  EXPECT_EQ(e.dieCalls, 1);
  EXPECT_GT(Dissolve(), 0.3f);
  EXPECT_LT(Dissolve(), 1.0f);
  EXPECT_TRUE(object->activeSelf());

  // 2.04 s after the death the dissolve is complete and the object is switched off, not destroyed,
  // so it can be used again.
  StepSeconds(0.84f);
  EXPECT_FALSE(object->activeSelf());
  EXPECT_FALSE(object->destroyed());
  EXPECT_FLOAT_EQ(Dissolve(), 1);

  object->SetActive(true);  // as a respawn does: hit points stay where they were
  EXPECT_FALSE(e.isDying);
  EXPECT_EQ(Dissolve(), 0);
  EXPECT_TRUE(e.isInvisible());
  EXPECT_EQ(e.mHp, 0);
}

TEST_F(GameEntityTest, AHitOnAnInactiveEntityCountsButStartsNoRoutine) {
  CountingEntity& e = MakeEntity(3);
  WaitOutInvincibility();
  object->SetActive(false);
  e.Hurt(nullptr, kw::Vec2(0), 5);
  // Hit points are not clamped at zero: 3 - 5 = -2.
  EXPECT_EQ(e.mHp, -2);
  EXPECT_EQ(e.dieCalls, 1);
  EXPECT_TRUE(e.isDying);
  EXPECT_FALSE(e.isInvisible());
  // Longer than a whole dissolve takes, so one that had started would show.
  StepSeconds(3);
  EXPECT_EQ(Dissolve(), 0);
  object->SetActive(true);
  EXPECT_FALSE(e.isDying);
}

TEST_F(GameEntityTest, DepthFollowsHeightAfterEveryFrame) {
  CountingEntity& e = MakeEntity();
  object->transform().SetPosition(kw::Vec3(1, 2, 0));
  Step();
  // z is y plus zOffset, here 2 + 0.5 = 2.5.
  EXPECT_FLOAT_EQ(object->transform().position().z, 2 + e.zOffset);
  EXPECT_FLOAT_EQ(object->transform().position().x, 1);
}

TEST_F(GameEntityTest, BlackboardCallablesWalkAndStopTheAgent) {
  world.CreateObject("Ground").AddComponent<kw::NavMeshSurface>().SetRects({{{-10, -10}, {10, 10}}});
  CountingEntity& e = MakeEntity();
  auto move = e.blackBoard.GetValue<std::function<void(kw::Vec2, float)>>("MoveToDestination");
  auto stop = e.blackBoard.GetValue<std::function<void()>>("StopMove");
  ASSERT_TRUE(move);
  ASSERT_TRUE(stop);
  Step();
  // Stopped first, so that the check below proves that the move callable itself sets the agent
  // going again.
  e.navMeshAgent->Stop();
  move(kw::Vec2(4, 0), 2);
  EXPECT_FALSE(e.navMeshAgent->isStopped());
  EXPECT_FLOAT_EQ(e.navMeshAgent->speed(), 2);
  StepSeconds(1);
  const float walked = object->transform().position().x;
  // At speed 2 a second covers about 2 units; the wide bounds leave room for speeding up.
  EXPECT_GT(walked, 0.5f);
  EXPECT_LT(walked, 3.0f);
  stop();
  EXPECT_TRUE(e.navMeshAgent->isStopped());
  StepSeconds(0.5f);
  EXPECT_NEAR(object->transform().position().x, walked, 0.05f);
  EXPECT_EQ(e.navMeshAgent->destination(), kw::Vec2(4, 0));  // the path is kept
}

}  // namespace
