/*
 * Checks how keys, the on-screen joystick and the gamepad's stick move the player, turn it and
 * feed its animators. A test spawns the player, feeds input, runs one step and compares the body's
 * velocity with a unit direction times kStepGain. Fed input stays in force until it is changed,
 * and without damping so does the velocity, so tests that measure several times release keys or
 * set the velocity to 0 in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Body.h"
#include "engine/ui/Joystick.h"
#include "game/Entity/GameWorldTest.h"
#include "game/Player/PlayerController.h"

namespace {

// The template pushes with a force of 30: without damping one physics step adds 0.6 to the
// velocity along the unit direction.
constexpr float kStepGain = 30 * 0.02f;

class PlayerControllerTest : public gametest::GameWorldTest {
 protected:
  // Makes the new player the one that Velocity() and FlipYaw() read, so call it before either.
  // Damping is turned off because it would take a part of the 0.6 that a step adds.
  PlayerController& Spawn(kw::Vec2 at = kw::Vec2(0)) {
    player = world.Instantiate("Prefabs/Player");
    player->transform().SetPosition(kw::Vec3(at, 0));
    player->GetComponent<kw::Body>()->SetLinearDamping(0);
    return *player->GetComponent<PlayerController>();
  }
  kw::Joystick& AddJoystick() { return world.CreateObject("Joystick").AddComponent<kw::Joystick>(); }
  void Keys(const std::vector<kw::Key>& keys, bool down) {
    for (kw::Key k : keys) kw::InputSystem::Of(world).FeedKey(k, down);
  }
  kw::Vec2 Velocity() { return player->GetComponent<kw::Body>()->velocity(); }
  float FlipYaw() { return player->transform().Find("PlayerSprite/Flip")->localEulerAngles().y; }

  kw::SceneObject* player = nullptr;
};

// The tolerance absorbs the rounding in 0.70710678 and in the physics step.
void ExpectNear(kw::Vec2 actual, kw::Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// The angle runs counterclockwise from straight up: W 0, A 90, S 180, D 270, and D with W 315. No
// input gives 0 as well, so only isMoving tells standing still from walking up.
TEST_F(PlayerControllerTest, KeysPushAlongAUnitDirectionAndFeedBothAnimators) {
  struct Case {
    std::vector<kw::Key> keys;
    kw::Vec2 direction;
    float angle;
  };
  const float d = 0.70710678f;
  const std::vector<Case> cases = {
      {{kw::Key::D}, {1, 0}, 270},
      {{kw::Key::A}, {-1, 0}, 90},
      {{kw::Key::W}, {0, 1}, 0},
      {{kw::Key::S}, {0, -1}, 180},
      {{kw::Key::D, kw::Key::W}, {d, d}, 315},
      {{kw::Key::LeftArrow, kw::Key::DownArrow}, {-d, -d}, 135},
      {{}, {0, 0}, 0},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    // A new player for each case starts at rest; 20 units further on, it also keeps clear of where
    // the last one stood.
    PlayerController& controller = Spawn(kw::Vec2(x += 20, 0));
    Keys(c.keys, true);
    Step();
    ExpectNear(Velocity(), c.direction * kStepGain);
    for (kw::Animator* animator : {controller.body.get(), controller.fire.get()}) {
      ASSERT_NE(animator, nullptr);
      EXPECT_NEAR(animator->GetFloat("Angle"), c.angle, 1e-3f);
      EXPECT_EQ(animator->GetBool("isMoving"), !c.keys.empty());
    }
    Keys(c.keys, false);
    world.Destroy(*player);
    Step();
  }
}

// Only a sideways part of the input changes the facing: left sets a yaw of 180 on the Flip child,
// right sets it back to 0.
TEST_F(PlayerControllerTest, FacingFollowsSidewaysInputOnly) {
  PlayerController& controller = Spawn();
  Keys({kw::Key::A}, true);
  Step();
  EXPECT_TRUE(controller.isFlipped);
  EXPECT_FLOAT_EQ(FlipYaw(), 180);
  Keys({kw::Key::A}, false);
  Keys({kw::Key::W}, true);
  Step();
  EXPECT_TRUE(controller.isFlipped);  // straight up keeps the facing
  Keys({kw::Key::W}, false);
  Step();
  EXPECT_TRUE(controller.isFlipped);  // so does no input
  Keys({kw::Key::D}, true);
  Step();
  EXPECT_FALSE(controller.isFlipped);
  EXPECT_FLOAT_EQ(FlipYaw(), 0);
}

TEST_F(PlayerControllerTest, TheJoystickCountsOnlyByItsDirectionAndOverridesTheKeys) {
  kw::Joystick& stick = AddJoystick();
  Spawn();
  // A deflection of 0.1 still gives the full 0.6 to the right, and the held A and W add nothing to
  // it.
  stick.Hold(kw::Vec2(0.1f, 0));  // slightly deflected
  Keys({kw::Key::A, kw::Key::W}, true);
  Step();
  ExpectNear(Velocity(), kw::Vec2(kStepGain, 0));

  stick.Release();  // a resting stick leaves the keys in charge
  // Clears the 0.6 from the first step, which would otherwise add to the push of the keys.
  player->GetComponent<kw::Body>()->SetVelocity(kw::Vec2(0));
  Step();
  ExpectNear(Velocity(), kw::Vec2(-0.70710678f, 0.70710678f) * kStepGain);
}

// The gamepad's stick walks by its direction as the on-screen joystick does, within the same
// dead zone, over the keys and under the on-screen joystick.
TEST_F(PlayerControllerTest, ThePadsStickIsASecondJoystickWithTheSameDeadZone) {
  struct Case {
    const char* what;
    kw::Vec2 pad;
    kw::Vec2 onScreen;  // (0, 0): at rest
    kw::Vec2 push;      // the unit direction of the push
  };
  const float diagonal = 0.70710678f;
  // Row two has a length of about 0.11, below the dead zone of 0.15, so the held A and W decide.
  // In the last row both sticks are deflected and the on-screen one wins.
  const Case cases[] = {
      {"a slight deflection pushes fully", {0, -0.3f}, {0, 0}, {0, -1}},
      {"inside the dead zone the keys walk", {0.1f, 0.05f}, {0, 0}, {-diagonal, diagonal}},
      {"the stick over the keys", {0.6f, 0.6f}, {0, 0}, {diagonal, diagonal}},
      {"the on-screen joystick over the stick", {0.9f, 0}, {0, 0.5f}, {0, 1}},
  };
  kw::Joystick& stick = AddJoystick();
  // The deflections in the table are chosen around this value; if it changes, they must change
  // too.
  ASSERT_EQ(stick.deadZone, 0.15f);
  Spawn();
  // Held through all cases, so a stick that is ignored shows up as a push to the upper left.
  Keys({kw::Key::A, kw::Key::W}, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kw::InputSystem::Of(world).FeedGamepadStick(c.pad);
    if (c.onScreen == kw::Vec2(0))
      stick.Release();
    else
      stick.Hold(c.onScreen);
    player->GetComponent<kw::Body>()->SetVelocity(kw::Vec2(0));
    Step();
    ExpectNear(Velocity(), c.push * kStepGain);
  }
}

// The multiplier applies to the force: 1.3 times 0.6 gives 0.78 after one step.
TEST_F(PlayerControllerTest, TheSpeedMultiplierScalesThePush) {
  PlayerController& controller = Spawn();
  controller.moveSpeedMulti = 1.3f;
  Keys({kw::Key::D}, true);
  Step();
  ExpectNear(Velocity(), kw::Vec2(1.3f * kStepGain, 0));
}

}  // namespace
