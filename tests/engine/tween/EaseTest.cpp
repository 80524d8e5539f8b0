/*
 * Checks the easing curves at their ends, at a few points with known values and where they leave
 * the 0 to 1 range.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace kw {
namespace {

// The end-point test covers only what is listed here, so a new shape has to be added by hand.
constexpr Ease kAll[] = {
    Ease::Linear,    Ease::InQuad,     Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
    Ease::OutCubic,  Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart,
    Ease::InSine,    Ease::OutSine,    Ease::InOutSine, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo, Ease::InBack,     Ease::OutBack,   Ease::InOutBack,
};

TEST(EaseTest, EveryShapeStartsAtZeroAndEndsAtOne) {
  for (Ease ease : kAll) {
    SCOPED_TRACE(static_cast<int>(ease));
    EXPECT_NEAR(ApplyEase(ease, 0), 0, 1e-6);
    EXPECT_NEAR(ApplyEase(ease, 1), 1, 1e-6);
    // Outside [0, 1] the progress is held at the ends.
    EXPECT_NEAR(ApplyEase(ease, -0.5f), 0, 1e-6);
    EXPECT_NEAR(ApplyEase(ease, 1.5f), 1, 1e-6);
  }
}

TEST(EaseTest, ShapesAtTheMiddle) {
  struct Case {
    Ease ease;
    float at;
    float expected;
  };
  // Worked values: InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375, and OutSine at 1/3 is sin(30°) =
  // 0.5.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::OutSine, 1.0f / 3, 0.5f},    {Ease::InSine, 2.0f / 3, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(ApplyEase(c.ease, c.at), c.expected, 1e-5);
  }
}

// Back shapes leave the range on purpose, so code that takes their result must accept values below
// 0 and above 1.
TEST(EaseTest, OutBackOvershootsBeforeSettling) {
  EXPECT_GT(ApplyEase(Ease::OutBack, 0.8f), 1.0f);
  EXPECT_LT(ApplyEase(Ease::InBack, 0.2f), 0.0f);
}

TEST(EaseTest, DefaultIsOutQuad) { EXPECT_EQ(kDefaultEase, Ease::OutQuad); }

}  // namespace
}  // namespace kw
