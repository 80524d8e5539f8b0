/*
 * Builds a slider by hand on its own canvas, drags it with a pointer, then sets it from code. Both
 * ways must clamp to the range, tell the listener and move the fill's right anchor to the value's
 * share of the range.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using kw::Vec2;

TEST(SliderTest, PointerPicksTheValueAlongTheWidthAndListenersHearChanges) {
  kwtest::UiWorld w;
  kw::SceneObject& root = w.world.CreateObject("Settings");
  root.AddComponent<kw::Canvas>();
  kw::SceneObject& volume = w.world.CreateObject("Volume", &root.transform());
  volume.AddComponent<kw::UiRect>().sizeDelta = {400, 40};  // x 760..1160 on the 1920 x 1080 screen
  volume.AddComponent<kw::Image>();
  kw::SceneObject& fill = w.world.CreateObject("Fill", &volume.transform());
  auto& fillRect = fill.AddComponent<kw::UiRect>();
  auto& slider = volume.AddComponent<kw::Slider>();
  slider.minValue = -80;
  slider.maxValue = 0;
  slider.fill = &fillRect;
  slider.SetValueWithoutNotify(0);
  std::vector<float> heard;
  slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  // (860 - 760) / 400 = 0.25, and -80 + 0.25 * 80 = -60.
  w.Down(1, {860, 540});  // a quarter along
  w.Frame();
  w.Move(1, {2000, 540});  // past the right end
  w.Frame();
  w.Frame();  // held still: the same value, no call
  w.Up(1, {2000, 540});
  w.Frame();
  EXPECT_EQ(heard, (std::vector<float>{-60, 0}));
  EXPECT_FLOAT_EQ(fillRect.anchorMax.x, 1);

  slider.wholeNumbers = true;
  // Rounds to -12, which fills (-12 + 80) / 80 = 0.85 of the width.
  slider.SetValue(-12.4f);
  EXPECT_FLOAT_EQ(slider.value(), -12);
  EXPECT_FLOAT_EQ(fillRect.anchorMax.x, 68.0f / 80);
  slider.SetValue(-500);
  EXPECT_FLOAT_EQ(slider.value(), -80);
  // -60 and 0 from the drag, then -12 and -80: SetValue notifies, unlike SetValueWithoutNotify
  // above.
  EXPECT_EQ(heard.size(), 4u);
}

}  // namespace
