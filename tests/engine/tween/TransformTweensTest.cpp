/*
 * Runs the move, scale and turn tweens on real scene objects by stepping a whole world frame by
 * frame. The tests check the local placement after a known time, relative turns, inactive and
 * destroyed objects, and how the time scale affects each kind of tween.
 */
#include <gtest/gtest.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"

namespace kw {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTweensTest : public ::testing::Test {
 protected:
  // 0.125 has an exact binary form, so four frames add up to exactly 0.5 s with no rounding error.
  void Frames(int n, float seconds = 0.125f) {
    for (int i = 0; i < n; ++i) world.Frame(seconds);
  }
  // Must stay declared before the world, which is given its address; members are built in order
  // and destroyed in reverse.
  ComponentRegistry registry;
  World world{{.registry = &registry}};
  TweenRunner& tweens = world.tweens();
  SceneObject& object = world.CreateObject("Panel");
  Transform& transform = object.transform();
};

TEST_F(TransformTweensTest, MovesScalesAndTurnsTheLocalPlacementOnGameTime) {
  transform.SetLocalPosition({1, 1, 0});
  transform.SetLocalEulerAngles({0, 0, 7});
  DoLocalMove(tweens, transform, {3, -1, 0}, 0.5f).SetEase(Ease::Linear);
  DoScale(tweens, transform, 2.0f, 0.5f).SetEase(Ease::Linear);
  DoLocalRotate(tweens, transform, {0, 0, 0}, 0.5f).SetEase(Ease::Linear);
  // Half of the 0.5 s: x is (1 + 3) / 2 = 2, the scale 1.5 and the angle 3.5.
  Frames(2);
  ExpectNear(transform.localPosition(), {2, 0, 0});
  ExpectNear(transform.localScale(), {1.5f, 1.5f, 1.5f});
  ExpectNear(transform.localEulerAngles(), {0, 0, 3.5f});
  Frames(2);
  ExpectNear(transform.localPosition(), {3, -1, 0});
  ExpectNear(transform.localScale(), {2, 2, 2});
  ExpectNear(transform.localEulerAngles(), {0, 0, 0});
}

TEST_F(TransformTweensTest, RelativeTurnAddsToTheCurrentAngles) {
  transform.SetLocalEulerAngles({0, 0, -40});
  DoLocalRotate(tweens, transform, {0, 0, -25}, 0.05f).SetRelative();
  // One frame is longer than the tween, so it ends at -40 - 25 = -65.
  Frames(1);
  ExpectNear(transform.localEulerAngles(), {0, 0, -65});
}

TEST_F(TransformTweensTest, FoldRunsOnAnInactiveObjectAndItsCompletionMayDeactivateIt) {
  transform.SetLocalScale({1, 1, 1});
  int completions = 0;
  DoScale(tweens, transform, Vec3{1, 0, 1}, 0.2f).OnComplete([&] {
    ++completions;
    object.SetActive(false);
  });
  // Switched off before the first frame, so the whole tween runs on an inactive object.
  object.SetActive(false);
  Frames(2);
  ExpectNear(transform.localScale(), {1, 0, 1});
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(object.activeSelf());
}

TEST_F(TransformTweensTest, DestroyedObjectStopsItsTweensQuietly) {
  SceneObject& doomed = world.CreateObject("Doomed");
  int completions = 0;
  DoLocalMove(tweens, doomed.transform(), {5, 0, 0}, 1).OnComplete([&] { ++completions; });
  Frames(1);
  world.Destroy(doomed);
  Frames(10);  // the object is freed at the end of the first of these frames
  EXPECT_EQ(completions, 0);
  // The tween is removed along with its object, not left idle in the runner.
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TransformTweensTest, TimeScaleHoldsGameTimeTweensButNotUnscaledOnes) {
  SceneObject& other = world.CreateObject("Menu");
  DoScale(tweens, transform, 2.0f, 1).SetEase(Ease::Linear);
  DoScale(tweens, other.transform(), 2.0f, 1).SetEase(Ease::Linear).SetUpdateUnscaled();
  world.time().timeScale = 0;
  Frames(4);
  ExpectNear(transform.localScale(), {1, 1, 1});
  // Four frames are 0.5 s of unscaled time, half of the way from 1 to 2, while game time stood
  // still.
  ExpectNear(other.transform().localScale(), {1.5f, 1.5f, 1.5f});
}

}  // namespace
}  // namespace kw
