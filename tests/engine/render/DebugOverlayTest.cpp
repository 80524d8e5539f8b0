/*
 * Checks that the debug overlay gathers labels by calling OnDebugOverlay on the active, enabled
 * behaviours of a world. Collecting starts from an empty list, and a behaviour that throws costs
 * only its own labels.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/DebugOverlay.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

// Draws its count as one label. With fail set it throws before adding anything, so a broken
// Counter leaves no label behind.
class Counter : public kw::Behaviour {
 public:
  void OnDebugOverlay(kw::DebugOverlay& overlay) override {
    if (fail) throw std::runtime_error("no count");
    overlay.Label({800, 20, 200, 100}, "敌人: " + std::to_string(count), {20, {1, 0, 0, 1}});
  }
  int count = 3;
  bool fail = false;
};

TEST(DebugOverlayTest, CollectsTheLabelsOfActiveEnabledBehavioursEachTime) {
  kwtest::RenderWorld w("overlay");
  auto& shown = w.world.CreateObject("Shown").AddComponent<Counter>();
  w.world.CreateObject("Inactive").AddComponent<Counter>().gameObject().SetActive(false);
  w.world.CreateObject("Disabled").AddComponent<Counter>().SetEnabled(false);
  auto& broken = w.world.CreateObject("Broken").AddComponent<Counter>();
  broken.fail = true;

  kw::DebugOverlay overlay;
  // Created before Collect so that the error of the throwing behaviour is captured.
  kw::LogCapture log;
  overlay.Collect(w.world);
  // Four Counters exist, but one is inactive, one disabled and one throws, which leaves a single
  // label.
  ASSERT_EQ(overlay.labels().size(), 1u);
  EXPECT_EQ(overlay.labels()[0].text, "敌人: 3");
  EXPECT_EQ(overlay.labels()[0].rect.x, 800);
  EXPECT_EQ(overlay.labels()[0].style.fontSize, 20);
  ASSERT_EQ(log.records().size(), 1u);  // the throwing step is logged with its object, the rest go on
  EXPECT_NE(log.records()[0].message.find("\"Broken\""), std::string::npos);

  shown.count = 4;
  overlay.Collect(w.world);
  ASSERT_EQ(overlay.labels().size(), 1u);  // collected anew, not added up
  EXPECT_EQ(overlay.labels()[0].text, "敌人: 4");
}

}  // namespace
