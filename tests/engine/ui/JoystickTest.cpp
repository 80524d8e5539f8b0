/*
 * Drives the joystick of the TestHud prefab with fed pointer events and with direct calls, and
 * checks the stick's value and the knob's place together. A finger step is fed to the input first
 * and shows in the stick after the next frame. The first test keeps one finger down throughout;
 * the second uses none.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Joystick.h"
#include "engine/ui/UiRect.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using kw::Vec2;

struct Case {
  const char* name;
  Vec2 finger;  // from the stick's centre in screen pixels, y down; the radius is 150
  Vec2 value;   // y up
};

// Values are the offset / 150 with y flipped, not rescaled past the dead zone: 24 up gives 24 /
// 150 = 0.16, while 20 / 150 = 0.13 still gives 0. Longer offsets keep their direction at length
// 1, so (300, -300) gives 0.7071 on both axes.
const Case kCases[] = {
    {"inside the dead zone", {20, 0}, {0, 0}},
    {"just past the dead zone", {0, -24}, {0, 0.16f}},
    {"half right", {75, 0}, {0.5f, 0}},
    {"half down", {0, 75}, {0, -0.5f}},
    {"beyond the edge, clamped", {-600, 0}, {-1, 0}},
    {"diagonal beyond the edge", {300, -300}, {0.70710677f, 0.70710677f}},
};

TEST(JoystickTest, FollowsItsFingerWithDeadZoneAndClampAndCentresOnRelease) {
  kwtest::UiWorld w;
  ASSERT_TRUE(w.world.Instantiate("Prefabs/TestHud"));
  kw::Joystick& stick = *w.Object("HUD/Joystick").GetComponent<kw::Joystick>();
  kw::UiRect& knob = *w.Object("HUD/Joystick/Knob").GetComponent<kw::UiRect>();
  const Vec2 centre = w.CentreOf("HUD/Joystick");
  w.Down(7, centre);
  w.Frame();
  ASSERT_TRUE(stick.isHeld());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    w.Move(7, centre + c.finger);
    w.Frame();
    EXPECT_NEAR(stick.Horizontal(), c.value.x, 1e-4f);
    EXPECT_NEAR(stick.Vertical(), c.value.y, 1e-4f);
    EXPECT_LE(glm::length(knob.anchoredPosition), 150 + 1e-3f) << "the knob stays on the base";
  }
  // The knob shows the finger even inside the dead zone.
  w.Move(7, centre + Vec2(15, 0));
  w.Frame();
  EXPECT_EQ(stick.value(), Vec2(0));
  EXPECT_NEAR(knob.anchoredPosition.x, 15, 1e-3f);

  w.Move(7, centre + Vec2(0, -150));
  w.Frame();
  w.Up(7, centre + Vec2(0, -150));
  w.Frame();
  EXPECT_EQ(stick.value(), Vec2(0));
  EXPECT_EQ(knob.anchoredPosition, Vec2(0));
  EXPECT_FALSE(stick.pointerId());
}

TEST(JoystickTest, HoldSetsTheValueDirectlyAndHidingReleases) {
  kwtest::UiWorld w;
  ASSERT_TRUE(w.world.Instantiate("Prefabs/TestHud"));
  kw::Joystick& stick = *w.Object("HUD/Joystick").GetComponent<kw::Joystick>();
  kw::UiRect& knob = *w.Object("HUD/Joystick/Knob").GetComponent<kw::UiRect>();
  // A length of 2 is cut to 1, which puts the knob 150 up.
  stick.Hold({0, 2});
  EXPECT_EQ(stick.value(), Vec2(0, 1));
  EXPECT_NEAR(knob.anchoredPosition.y, 150, 1e-3f);
  w.Frame();
  EXPECT_EQ(stick.value(), Vec2(0, 1)) << "no finger, so nothing moves it back";
  // The release happens inside this call; no frame runs before the checks.
  stick.gameObject().SetActive(false);
  EXPECT_EQ(stick.value(), Vec2(0));
  EXPECT_FALSE(stick.isHeld());
}

}  // namespace
