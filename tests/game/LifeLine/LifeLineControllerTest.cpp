#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/Entity/GameWorldTest.h"
#include "game/UI/LifeLine/LifeLineController.h"

namespace {

// The fixture line stands at (10, 20): (-290, 20) for 0 s, (10, 50) for 300 s.
class LifeLineControllerTest : public gametest::GameWorldTest {
 protected:
  LifeLineControllerTest() {
    object = world.Instantiate("Prefabs/LifeLine");
    line = object->GetComponent<LifeLineController>();
  }
  kw::Vec3 At() const { return object->transform().localPosition(); }
  float StickOffset() const { return line->stick->GetComponent<kw::Image>()->material().GetFloat("_Float"); }

  kw::SceneObject* object = nullptr;
  LifeLineController* line = nullptr;
};

TEST_F(LifeLineControllerTest, CreationFindsItsChildren) {
  ASSERT_TRUE(line->stick);
  ASSERT_TRUE(line->fire);
  EXPECT_EQ(line->stick->name(), "stick");
  EXPECT_EQ(line->fire->name(), "fire");
  EXPECT_FLOAT_EQ(line->factor, 0.001f);
}

TEST_F(LifeLineControllerTest, SubValuePlacesTheLineByTheShownTime) {
  struct Case {
    float shown, burnt, val;
    kw::Vec3 at;
  };
  for (const Case& c : {Case{300, 0, 300, {10, 50, 0}}, Case{450, 100, 350, {10, 50, 0}},
                        Case{160, 10, 150, {-140, 35, 0}}, Case{10, 25, 0, {-290, 20, 0}}}) {
    SCOPED_TRACE(c.shown);
    line->val = c.shown;
    line->SubValue(c.burnt);
    EXPECT_FLOAT_EQ(line->val, c.val);
    EXPECT_NEAR(At().x, c.at.x, 1e-3f);
    EXPECT_NEAR(At().y, c.at.y, 1e-3f);
    EXPECT_EQ(At().z, 0);
  }
}

TEST_F(LifeLineControllerTest, TheStickScrollsForEveryBurntSecondAndSetValueLeavesIt) {
  line->val = 5;
  line->SubValue(10);
  line->SubValue(20);  // nothing left to show, the stick still scrolls
  EXPECT_FLOAT_EQ(line->offset(), -0.03f);
  EXPECT_FLOAT_EQ(StickOffset(), -0.03f);
  line->SetValue(200, 1);
  StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(line->offset(), -0.03f);
  EXPECT_FLOAT_EQ(StickOffset(), -0.03f);
}

TEST_F(LifeLineControllerTest, SetValueGlidesToTheTimeOneStepAheadOverOneSecond) {
  line->SetValue(151, 1);
  EXPECT_FLOAT_EQ(line->val, 151);
  EXPECT_EQ(At(), kw::Vec3(10, 20, 0));  // nothing moves before the tween runs
  StepSeconds(0.5f);
  EXPECT_LT(At().x, 10);
  EXPECT_GT(At().x, -140);
  StepSeconds(0.6f);
  EXPECT_NEAR(At().x, -140, 1e-3f);
  EXPECT_NEAR(At().y, 35, 1e-3f);

  line->SetValue(0.5f, 1);  // at or below one step: the empty end
  StepSeconds(1.1f);
  EXPECT_NEAR(At().x, -290, 1e-3f);
  EXPECT_FLOAT_EQ(line->val, 0.5f);
}

}  // namespace

namespace {

// The HUD's life line rests where its anchors put it (700 canvas units right of the top-left
// corner), also after the screen changed shape under it.
using HudLifeLineTest = gametest::GameWorldTest;

TEST_F(HudLifeLineTest, MovesWithItsAnchorsWhenTheScreenChanges) {
  kw::UiSystem& ui = kw::UiSystem::Of(world);
  ui.SetScreenSize({1920, 1080});
  ASSERT_NE(world.Instantiate("Prefabs/UI/HUD"), nullptr);
  LifeLineController* line = world.Find("HUD/LifeLine")->GetComponent<LifeLineController>();
  line->val = LifeLineController::kFullTime;
  line->SubValue(0);
  EXPECT_NEAR(line->transform().localPosition().x, -960 + 700, 1e-3f);

  for (const kw::Vec2 screen : {kw::Vec2(2400, 1080), kw::Vec2(1280, 720), kw::Vec2(2520, 1080)}) {
    SCOPED_TRACE(screen.x);
    ui.SetScreenSize(screen);
    Step();  // the canvases are laid out again at the start of the frame
    line->SubValue(0);
    const float halfWidth = screen.x / 2 * (1080 / screen.y);  // canvas units, the height matched
    EXPECT_NEAR(line->transform().localPosition().x, -halfWidth + 700, 1e-3f);
    EXPECT_NEAR(line->PlacementFor(0).x, -halfWidth + 700 - 600, 1e-3f);
  }
}

}  // namespace
