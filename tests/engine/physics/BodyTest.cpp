/*
 * Drives bodies, colliders and raycasts through a real world in frames of 0.02 seconds and
 * compares positions, velocities and hits with values worked out by hand. A simulation test builds
 * its objects with the fixture's helpers, changes a body or a transform, then usually steps the
 * world before reading the result, so expected travel is speed times 0.02 for each step. Some
 * checks read before a step on purpose, to pin down what takes effect at once and what waits. The
 * last test leaves the simulation aside and looks at the component registry.
 */
#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider.h"

namespace {

using kw::BodyType;
using kw::ForceMode;
using kw::Vec2;
using kw::Vec3;
using kwtest::PhysicsTest;

struct PushCase {
  const char* name;
  ForceMode mode;
  Vec2 push;
  float mass;
  // An impulse gives push / mass, so {0, -2} on mass 4 gives {0, -0.5}; a force is also multiplied
  // by the step's 0.02, so {3, 4} on mass 1 gives {0.06, 0.08}.
  Vec2 velocityAfterOneStep;
};

class PushTest : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushTest, ChangesVelocityByPushOverMass) {
  const PushCase& c = GetParam();
  kw::SceneObject& o = Object("Ball", {0, 0});
  kw::Body& body = AddBody(o);
  AddCircle(o, 0.5f);
  // The mass must be in place before the push, because an impulse is divided by it inside
  // AddForce.
  body.SetMass(c.mass);
  body.AddForce(c.push, c.mode);
  // An impulse shows in the velocity before any step has run; a force has to wait for the step, so
  // it is not checked here.
  if (c.mode == ForceMode::Impulse) {
    EXPECT_NEAR(glm::length(body.velocity() - c.velocityAfterOneStep), 0, 1e-5f);
  }
  Step();
  EXPECT_NEAR(body.velocity().x, c.velocityAfterOneStep.x, 1e-5f);
  EXPECT_NEAR(body.velocity().y, c.velocityAfterOneStep.y, 1e-5f);
  // A force lasts one step only; the body then keeps its speed (no damping, no gravity).
  Step();
  EXPECT_NEAR(glm::length(body.velocity() - c.velocityAfterOneStep), 0, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, PushTest,
    ::testing::Values(PushCase{"ImpulseOf5OnMass1", ForceMode::Impulse, {5, 0}, 1, {5, 0}},
                      PushCase{"ImpulseOnMass4", ForceMode::Impulse, {0, -2}, 4, {0, -0.5f}},
                      // F * dt / m = 10 * 0.02 / 2
                      PushCase{"ForceOnMass2", ForceMode::Force, {10, 0}, 2, {0.1f, 0}},
                      PushCase{"ForceOnMass1", ForceMode::Force, {3, 4}, 1, {0.06f, 0.08f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BodyWritesItsMotionToTheTransformAndMovingTheTransformTeleportsIt) {
  kw::SceneObject& o = Object("Ball", {1, 2});
  o.transform().SetPosition(Vec3(1, 2, 7));
  kw::Body& body = AddBody(o);
  AddCircle(o, 0.5f);
  body.SetVelocity({10, 0});
  Step();
  // One step at speed 10 covers 10 * 0.02 = 0.2, from 1 to 1.2.
  EXPECT_NEAR(o.transform().position().x, 1.2f, 1e-5f);
  EXPECT_FLOAT_EQ(o.transform().position().z, 7);  // depth is the game's, not the body's

  o.transform().SetPosition(Vec3(-5, 3, 7));
  EXPECT_NEAR(body.position().x, 1.2f, 1e-5f);  // the jump happens at the next step
  Step();
  // The step first takes the new place from the transform and then moves on from there, so the
  // usual 0.2 of travel is added to -5.
  EXPECT_NEAR(body.position().x, -5 + 0.2f, 1e-5f);
  EXPECT_NEAR(body.position().y, 3, 1e-5f);
  EXPECT_NEAR(body.velocity().x, 10, 1e-5f);  // teleporting keeps the velocity
}

TEST_F(PhysicsTest, BodyOnAChildFollowsItsMovingParent) {
  kw::SceneObject& holder = Object("Holder", {0, 0});
  kw::SceneObject& stuck = Object("Spear", {1, 0}, &holder.transform());
  kw::Body& body = AddBody(stuck, BodyType::Kinematic);
  AddCircle(stuck, 0.2f);
  // Only the parent moves. The child keeps its offset of (1, 0), which puts it at (4 + 1, 4 + 0) =
  // (5, 4) without its own transform being set.
  holder.transform().SetPosition(Vec3(4, 4, 0));
  Step();
  EXPECT_NEAR(glm::length(body.position() - Vec2(5, 4)), 0, 1e-5f);
}

TEST_F(PhysicsTest, KinematicMovePositionArrivesInOneStepAndStopsThere) {
  kw::SceneObject& o = Object("Lift", {0, 0});
  kw::Body& body = AddBody(o, BodyType::Kinematic);
  AddCircle(o, 0.5f);
  // The way is about 1.8 units long, which in one step means a speed of about 90.
  body.MovePosition({1.5f, -1});
  Step();
  EXPECT_NEAR(glm::length(body.position() - Vec2(1.5f, -1)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(Vec2(o.transform().position()) - Vec2(1.5f, -1)), 0, 1e-5f);
  // The speed needed for the move must not remain afterwards, or the next step would carry the
  // body past its target.
  EXPECT_EQ(body.velocity(), Vec2(0));
  Step();
  EXPECT_NEAR(glm::length(body.position() - Vec2(1.5f, -1)), 0, 1e-5f);
  body.MovePosition({50, 0});  // too far for one step's travel: a jump
  Step();
  EXPECT_NEAR(glm::length(body.position() - Vec2(50, 0)), 0, 1e-5f);
}

TEST_F(PhysicsTest, KinematicAndStaticBodiesIgnoreForces) {
  // The kinematic wall is still there when the static one is made in the same place; neither is
  // dynamic, so they do not push each other apart.
  for (BodyType type : {BodyType::Kinematic, BodyType::Static}) {
    kw::SceneObject& o = Object("Wall", {0, 0});
    kw::Body& body = AddBody(o, type);
    AddCircle(o, 0.5f);
    body.AddForce({5, 0}, ForceMode::Impulse);
    body.AddForce({5, 0}, ForceMode::Force);
    Step();
    EXPECT_EQ(body.velocity(), Vec2(0));
    EXPECT_EQ(body.position(), Vec2(0));
  }
}

TEST_F(PhysicsTest, SolidBodiesPushEachOtherAndBothHearTheCollision) {
  kw::SceneObject& a = Object("A", {-1, 0});
  kw::SceneObject& b = Object("B", {1, 0});
  AddBody(a).SetVelocity({5, 0});
  AddBody(b).SetVelocity({-5, 0});
  AddCircle(a, 0.5f);
  AddCircle(b, 0.5f);
  kwtest::ContactLog& la = Listen(a);
  kwtest::ContactLog& lb = Listen(b);
  // The circles start with a gap of 1 and close it by 0.2 a step, so they touch after about 5
  // steps. The rest of the 20 would show a hit told twice or a pass through.
  Step(20);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"A.Hit(B)", "B.Hit(A)"}));
  EXPECT_GT(la.lastCollision.second.x, 0.9f);  // A's normal points at B
  EXPECT_LT(lb.lastCollision.second.x, -0.9f);
  // Touching circles are 0.5 + 0.5 = 1 apart; the 0.01 leaves room for the slight overlap the
  // solver allows.
  EXPECT_GE(b.transform().position().x - a.transform().position().x, 0.99f);  // they did not pass through
}

TEST_F(PhysicsTest, FastBulletDoesNotPassThroughAThinWall) {
  kw::SceneObject& wall = Object("Wall", {5, 0});
  AddBody(wall).SetMass(1000);  // dynamic: only a bullet sweeps against moving bodies
  wall.AddComponent<kw::CapsuleCollider>().SetSize({0.1f, 4});
  kw::SceneObject& shot = Object("Shot", {0, 0});
  kw::Body& body = AddBody(shot);
  body.SetBullet(true);
  AddCircle(shot, 0.05f);
  // Without a sweep the shot would stand at 1.8, 3.6 and then 5.4, stepping clean over a wall that
  // only fills 4.95 to 5.05.
  body.SetVelocity({90, 0});  // 1.8 units per step
  Step(5);
  EXPECT_LT(shot.transform().position().x, 5);
}

// Bodies made in a mixed order and switched between kinds: each moves as its kind now says;
// and shots that hit a static wall in one step after another, each at another time of the
// step (a time of impact each), all stop at it, also where the wall was a moving body before.
TEST_F(PhysicsTest, BodiesSwitchedBetweenKindsMoveAsTheirKindAndShotsStopAtStaticWalls) {
  struct Case {
    BodyType made, now;
  };
  const Case cases[] = {{BodyType::Static, BodyType::Dynamic},    {BodyType::Dynamic, BodyType::Static},
                        {BodyType::Kinematic, BodyType::Static},  {BodyType::Static, BodyType::Kinematic},
                        {BodyType::Dynamic, BodyType::Kinematic}, {BodyType::Static, BodyType::Static},
                        {BodyType::Dynamic, BodyType::Dynamic},   {BodyType::Kinematic, BodyType::Dynamic}};
  std::vector<kw::Body*> bodies;
  // Circles of radius 0.5 set 3 apart can rise side by side without touching. The wall added below
  // ends at y = 20 and x = 5, between those at 3 and 6.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    kw::SceneObject& o = Object("Body", {static_cast<float>(i) * 3, 20});
    bodies.push_back(&AddBody(o, cases[i].made));
    AddCircle(o, 0.5f);
  }
  kw::SceneObject& wall = Object("Wall", {5, 0});
  kw::Body& wallBody = AddBody(wall, BodyType::Dynamic);
  wall.AddComponent<kw::CapsuleCollider>().SetSize({0.1f, 40});
  // One step under the first kinds, so that the switch happens to bodies that have already been
  // simulated.
  Step();
  for (std::size_t i = 0; i < std::size(cases); ++i) bodies[i]->SetBodyType(cases[i].now);
  wallBody.SetBodyType(BodyType::Static);
  // Static bodies are given the speed too, and must still stay where they are.
  for (kw::Body* b : bodies) b->SetVelocity({0, 1});
  std::vector<kw::SceneObject*> shots;
  for (int i = 0; i < 6; ++i) {
    // They reach the wall late and early in their steps, in turns.
    kw::SceneObject& shot = Object("Shot", {i % 2 == 0 ? -0.3f : 1.1f, static_cast<float>(i) * 2 - 6});
    AddBody(shot);
    AddCircle(shot, 0.05f);
    shots.push_back(&shot);
  }
  // One shot is fired per step, so the hits come one per step as well. Contact is at x = 4.9: from
  // -0.3 that takes 5.2 / 1.8 = 2.89 steps, from 1.1 it takes 3.8 / 1.8 = 2.11.
  for (int i = 0; i < static_cast<int>(shots.size()); ++i) {
    shots[static_cast<std::size_t>(i)]->GetComponent<kw::Body>()->SetVelocity({90, 0});  // 1.8 a step
    Step();
  }
  Step(10);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Sixteen steps have run since the speed of 1 was set, six while firing and ten after, so a
    // moving body has risen 16 * 0.02 = 0.32.
    const float rise = bodies[i]->position().y - 20;
    SCOPED_TRACE(i);
    if (cases[i].now == BodyType::Static)
      EXPECT_EQ(rise, 0);
    else
      EXPECT_NEAR(rise, 0.02f * static_cast<float>(10 + shots.size()), 1e-3f);
  }
  // Compared exactly: a wall that still moved as a dynamic body would have been shifted by the six
  // hits.
  EXPECT_EQ(wallBody.position(), Vec2(5, 0));
  for (kw::SceneObject* shot : shots) EXPECT_LT(shot->transform().position().x, 5);
}

TEST_F(PhysicsTest, RaycastSeesOnlyItsLayersAndTheClosestHit) {
  kw::SceneObject& enemy = Object("Enemy", {2, 0});
  enemy.SetLayer(Layer("Enemy"));
  AddCircle(enemy, 0.5f);
  kw::SceneObject& player = Object("Player", {4, 0});
  player.SetLayer(Layer("Player"));
  AddBody(player);
  AddCircle(player, 0.5f);
  kw::SceneObject& area = Object("Area", {3, 0});  // the player's own trigger area, nearer
  area.SetLayer(Layer("Player"));
  AddCircle(area, 0.6f, true);
  const std::uint32_t playerMask = kw::LayerMask(world.settings(), {"Player"});

  // The ray crosses the enemy at 1.5, which the mask leaves out, and the area at 2.4, which is a
  // trigger and skipped by default, before it meets the player at 4 - 0.5 = 3.5.
  auto hit = physics().Raycast({0, 0}, {1, 0}, 10, playerMask);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), &player);
  EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
  EXPECT_NEAR(hit->point.x, 3.5f, 1e-4f);

  // With triggers included the area at 3 - 0.6 = 2.4 comes before the player. The direction has
  // length 2 here, so it need not be a unit vector to find a hit.
  hit = physics().Raycast({0, 0}, {2, 0}, 10, playerMask, kw::TriggerQuery::Include);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), &area);

  hit = physics().Raycast({0, 0}, {1, 0}, 10, kw::LayerMask(world.settings(), {"Enemy"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), &enemy);

  EXPECT_FALSE(physics().Raycast({0, 0}, {1, 0}, 3.4f, playerMask));  // too short
  EXPECT_FALSE(physics().Raycast({0, 0}, {-1, 0}, 10, playerMask));   // wrong way
  hit = physics().Raycast({4.2f, 0}, {1, 0}, 1, playerMask);          // starting inside
  ASSERT_TRUE(hit);
  // Starting inside counts as a hit at once, not as a miss or as a hit on the far side 0.3 away.
  EXPECT_EQ(hit->distance, 0);
}

// Colliders without a body stand still where their transforms place them, each moved and turned
// by its own transform alone.
TEST_F(PhysicsTest, StillCollidersArePlacedByTheirOwnTransformsAlone) {
  kw::SceneObject& post = Object("Post", {2, 0});
  AddCircle(post, 0.5f);
  kw::SceneObject& wall = Object("Wall", {0, 3});
  wall.AddComponent<kw::BoxCollider>().SetSize({4, 1});
  const std::uint32_t mask = kw::LayerMask(world.settings(), {"Default"});
  const auto distance = [&](Vec2 from, Vec2 direction) {
    const auto hit = physics().Raycast(from, direction, 10, mask);
    // A miss becomes -1, which no real distance can equal.
    return hit ? hit->distance : -1;
  };
  Step();
  EXPECT_NEAR(distance({0, 0}, {1, 0}), 1.5f, 1e-4f);
  // The wall is 4 wide and 1 high around (0, 3), so it covers x = 1 and its lower edge is at 2.5.
  EXPECT_NEAR(distance({1, 0}, {0, 1}), 2.5f, 1e-4f);

  wall.transform().SetPosition(Vec3(0, 5, 0));
  wall.transform().SetLocalEulerAngles(Vec3(0, 0, 90));  // now 1 wide and 4 high
  Step();
  EXPECT_NEAR(distance({0, 0}, {1, 0}), 1.5f, 1e-4f);  // the post stayed
  // Turned upright around (0, 5), the wall reaches down to 5 - 2 = 3 but covers only x from -0.5
  // to 0.5, so the ray at x = 1 now misses.
  EXPECT_NEAR(distance({0, 0}, {0, 1}), 3, 1e-4f);
  EXPECT_EQ(distance({1, 0}, {0, 1}), -1);
}

TEST_F(PhysicsTest, DebugShapesFollowCapsulesAndMirroredChildren) {
  kw::SceneObject& bush = Object("Bush", {5, 0});
  AddBody(bush, BodyType::Kinematic);
  bush.AddComponent<kw::CapsuleCollider>().SetSize({1, 3});
  // Placed exactly on the bush, so that turning it swings only what hangs below it.
  kw::SceneObject& flip = Object("Flip", {5, 0}, &bush.transform());
  kw::SceneObject& hit = Object("HitBox", {6, 0}, &flip.transform());
  AddCircle(hit, 0.25f, true);

  // Keeps the shapes in the order they are visited; the checks by index rely on the capsule's
  // three coming before the child's circle.
  auto shapes = [&] {
    std::vector<kw::DebugShape> out;
    physics().ForEachShape([&](const kw::DebugShape& s) { out.push_back(s); });
    return out;
  };
  auto found = shapes();
  ASSERT_EQ(found.size(), 4u);  // two end circles and a box, and the hit box
  EXPECT_EQ(found[0].kind, kw::DebugShape::Kind::Circle);
  // A capsule of width 1 and height 3 has end circles of radius 0.5, centred 3 / 2 - 0.5 = 1 above
  // and below the middle.
  EXPECT_NEAR(found[0].center.y, 1, 1e-5f);
  EXPECT_NEAR(found[1].center.y, -1, 1e-5f);
  EXPECT_FLOAT_EQ(found[0].radius, 0.5f);
  EXPECT_EQ(found[2].kind, kw::DebugShape::Kind::Polygon);
  EXPECT_EQ(found[2].cornerCount, 4);
  EXPECT_NEAR(found[3].center.x, 6, 1e-5f);
  EXPECT_TRUE(found[3].isTrigger);

  flip.transform().SetLocalEulerAngles(Vec3(0, 180, 0));  // the sprite turns to the left
  Step();
  found = shapes();
  ASSERT_EQ(found.size(), 4u);
  // Half a turn around y flips the child's offset from +1 to -1, so it lands at 5 - 1 = 4.
  EXPECT_NEAR(found[3].center.x, 4, 1e-4f);
  EXPECT_NEAR(found[0].center.x, 5, 1e-4f);  // the body itself did not turn
}

TEST_F(PhysicsTest, RegisteredTypesReadTheirFields) {
  kw::RegisterPhysicsComponents(registry);
  // These stop the test on failure, since the lookups below use the result of Find without
  // checking it.
  for (const char* type : {"Body", "CircleCollider", "CapsuleCollider"})
    ASSERT_TRUE(registry.Find(type)) << type;
  for (const char* field : {"bodyType", "mass", "linearDamping", "fixedRotation", "isBullet"})
    EXPECT_TRUE(registry.Find("Body")->FindField(field)) << field;
  for (const char* field : {"offset", "size", "direction", "isTrigger"})
    EXPECT_TRUE(registry.Find("CapsuleCollider")->FindField(field)) << field;
  auto body = registry.Create("Body");
  // A component fresh from the registry, attached to no object, shows the default kind as text.
  EXPECT_EQ(registry.Find("Body")->FindField("bodyType")->write(*body), "Dynamic");
}

}  // namespace
