/*
 * Checks how the camera's pose comes about: first the arithmetic alone (framing a group, easing
 * between poses, damped movement), then a small world where the parts run together. There the
 * camera follows the player until the group camera's object is switched on, blends to the group's
 * framing, and blends back once it is switched off. Poses move on as frames run, so tests call Run
 * before reading them.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/GroupCamera.h"
#include "engine/render/TargetGroup.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

TEST(CameraRigTest, FramingCentresOnTheGroupAndFitsTheWiderSide) {
  struct Case {
    const char* what;
    std::vector<kw::FramedTarget> targets;
    float aspect;
    kw::Vec2 centre;
    float size;
  };
  // Padding 1, smallest size 2, largest size 20. One target of radius 0.5 needs 1.5 and is raised
  // to 2; the far pair needs 102 and is cut to 20.
  const kw::GroupFraming framing{1, 2, 20};
  const std::vector<Case> cases = {
      {"one target: its radius plus padding, at least the minimum", {{{3, 4}, 0.5f, 1}}, 2, {3, 4}, 2},
      {"side by side: the width decides", {{{-6, 0}, 1, 1}, {{6, 0}, 1, 1}}, 2, {0, 0}, 7 / 2.0f + 1},
      {"above each other: the height decides", {{{0, -5}, 1, 1}, {{0, 5}, 1, 1}}, 2, {0, 0}, 6 + 1},
      {"weight scales the radius; weight 0 leaves it out", {{{0, 0}, 4, 0.5f}, {{100, 0}, 1, 0}}, 1, {0, 0}, 3},
      {"far apart: clamped to the maximum", {{{-100, 0}, 1, 1}, {{100, 0}, 1, 1}}, 1, {0, 0}, 20},
  };
  for (const Case& c : cases) {
    const auto pose = kw::FrameTargets(c.targets, c.aspect, framing);
    ASSERT_TRUE(pose) << c.what;
    EXPECT_NEAR(pose->centre.x, c.centre.x, 1e-5f) << c.what;
    EXPECT_NEAR(pose->centre.y, c.centre.y, 1e-5f) << c.what;
    EXPECT_NEAR(pose->size, c.size, 1e-5f) << c.what;
  }
  EXPECT_FALSE(kw::FrameTargets({{{1, 1}, 1, 0}}, 1, framing));
  EXPECT_FALSE(kw::FrameTargets({}, 1, framing));
}

TEST(CameraRigTest, BlendEasesFromTheOldPoseToTheLiveOneInTheGivenTime) {
  kw::CameraBlend blend;
  blend.Start({{0, 0}, 5}, 0.5f);
  const kw::CameraPose live{{10, 0}, 9};
  const kw::CameraPose first = blend.Apply(live, 0.05f);
  EXPECT_GT(first.centre.x, 0);
  EXPECT_LT(first.centre.x, 1);  // eased in: slow at first
  // Times add up over the calls: 0.05 + 0.2 is half of 0.5, so the pose is midway, with x 5 and
  // size (5 + 9) / 2 = 7.
  const kw::CameraPose middle = blend.Apply(live, 0.2f);
  EXPECT_NEAR(middle.centre.x, 5, 1e-4f);
  EXPECT_NEAR(middle.size, 7, 1e-4f);
  const kw::CameraPose end = blend.Apply(live, 0.25f);
  EXPECT_FALSE(blend.active());
  EXPECT_EQ(end.centre, live.centre);
  EXPECT_EQ(blend.Apply({{-3, 1}, 4}, 0.1f).centre, kw::Vec2(-3, 1));  // over: the live pose itself
}

TEST(CameraRigTest, SmoothDampSettlesWithoutOvershoot) {
  float x = 0, v = 0, highest = 0;
  // 120 steps of 1/60 are 2 seconds, well past the smoothing time of 0.3.
  for (int i = 0; i < 120; ++i) {
    x = kw::SmoothDamp(x, 10, v, 0.3f, 1 / 60.0f);
    highest = std::max(highest, x);
  }
  EXPECT_NEAR(x, 10, 1e-3f);
  EXPECT_LE(highest, 10);
}

// The rig as the game uses it: a camera following the player, a target group whose second
// slot is the focus, and a group camera on an object switched on and off.
class CameraRigWorldTest : public ::testing::Test {
 protected:
  // Smoothing, damping and padding are zero so that expected poses are exact. Slot 1 of the group
  // stays empty and the group camera is off until a test changes that.
  CameraRigWorldTest() : w("rig") {
    player.transform().SetPosition({-4, 0, 0});
    enemy.transform().SetPosition({4, 0, 0});
    camera.follow = &player;
    camera.orthographicSize = 3;
    camera.followSmoothTime = 0;
    group.members.resize(2);
    group.SetTarget(0, &player);
    groupCamera.group = &group;
    groupCamera.damping = 0;
    groupCamera.padding = 0;
    groupCamera.gameObject().SetActive(false);
  }

  void Run(float seconds) {
    // The small margin absorbs rounding in the summed t: Run(0.1f) gives five frames, even if five
    // steps add up to slightly less than 0.1.
    for (float t = 0; t < seconds - 1e-4f; t += 0.02f) w.world.Frame(0.02f);
  }

  // Must stay the first member: the references below are initialised from it in the order of
  // declaration.
  kwtest::RenderWorld w;
  kw::SceneObject& player = w.world.CreateObject("Player");
  kw::SceneObject& enemy = w.world.CreateObject("Enemy");
  kw::SceneObject& rig = w.world.CreateObject("CameraRig");
  kw::Camera& camera = w.world.CreateObject("Main Camera", &rig.transform()).AddComponent<kw::Camera>();
  kw::TargetGroup& group = w.world.CreateObject("TargetGroup", &rig.transform()).AddComponent<kw::TargetGroup>();
  kw::GroupCamera& groupCamera =
      w.world.CreateObject("Virtual Camera(Group)", &rig.transform()).AddComponent<kw::GroupCamera>();
};

TEST_F(CameraRigWorldTest, FollowsThenFramesTheGroupWhileActiveThenBlendsBack) {
  Run(0.1f);
  EXPECT_EQ(camera.pose().centre, kw::Vec2(-4, 0));
  EXPECT_FLOAT_EQ(camera.pose().size, 3);
  EXPECT_EQ(camera.transform().position(), kw::Vec3(-4, 0, 0));

  group.SetTarget(1, &enemy);  // LookAtObject: the focus slot, then the group camera on
  groupCamera.gameObject().SetActive(true);
  Run(0.2f);
  const kw::CameraPose blending = camera.pose();
  EXPECT_GT(blending.centre.x, -4);
  EXPECT_LT(blending.centre.x, 0);
  Run(0.4f);
  EXPECT_NEAR(camera.pose().centre.x, 0, 1e-4f);
  EXPECT_NEAR(camera.pose().size, 5 / camera.aspect(), 1e-4f);  // 10 wide (radius 1 each side)

  enemy.SetActive(false);  // a target that is gone drops out of the framing
  Run(0.1f);
  EXPECT_NEAR(camera.pose().centre.x, -4, 1e-4f);

  group.ClearTarget(1);  // StopLookAtObject
  groupCamera.gameObject().SetActive(false);
  // Moved as the blend back starts: the blend must end where the player is now, not where it was.
  player.transform().SetPosition({-6, 1, 0});
  Run(0.6f);
  EXPECT_NEAR(camera.pose().centre.x, -6, 1e-4f);
  EXPECT_NEAR(camera.pose().centre.y, 1, 1e-4f);
  EXPECT_FLOAT_EQ(camera.pose().size, 3);
}

TEST_F(CameraRigWorldTest, MainCameraPrefersTheTaggedOne) {
  kw::Camera& other = w.world.CreateObject("Other").AddComponent<kw::Camera>();
  EXPECT_EQ(kw::Camera::Main(w.world), &camera);
  other.gameObject().SetTag("MainCamera");
  EXPECT_EQ(kw::Camera::Main(w.world), &other);
  other.gameObject().SetActive(false);
  EXPECT_EQ(kw::Camera::Main(w.world), &camera);
}

TEST_F(CameraRigWorldTest, ScreenPointsMapToTheWorldThroughTheShownPose) {
  Run(0.02f);
  camera.SetAspect(2);
  // Size 3 at aspect 2 shows 6 units to each side of the centre and 3 above and below. Screen y
  // runs downwards, so pixel (0, 0) is the top left, at (-10, 3).
  EXPECT_EQ(camera.ScreenToWorld({50, 25}, {100, 50}), kw::Vec2(-4, 0));
  EXPECT_EQ(camera.ScreenToWorld({0, 0}, {100, 50}), kw::Vec2(-4 - 6, 3));
}

}  // namespace
