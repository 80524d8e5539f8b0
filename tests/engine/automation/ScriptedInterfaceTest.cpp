/*
 * Runs tap, press, release and joystick commands against a real interface scene and checks what
 * its elements receive, and in which frame. Start() writes the script, installs the automation and
 * loads the scene; RunTo() then advances the world, so a test can look at the state between two
 * commands. Start() has to come first, because it sets the pointers that the tests read.
 */
#include <gtest/gtest.h>

#include "AutomationTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"

namespace {

using kwtest::TempFile;

// Counts what the interface tells its element, frame by frame.
class Clicker : public kw::Behaviour {
 public:
  int downs = 0, ups = 0, clicks = 0;
  std::uint64_t downFrame = 0, upFrame = 0;
  kw::Vec2 downAt{0};
  void OnPointerDown(const kw::PointerEvent& e) override {
    ++downs;
    downFrame = world().time().frameCount;
    downAt = e.position;
  }
  void OnPointerUp(const kw::PointerEvent&) override {
    ++ups;
    upFrame = world().time().frameCount;
  }
  void OnPointerClick(const kw::PointerEvent&) override { ++clicks; }
};

// The fixture's interface scene (a 1280x720 canvas) run by a script at 1/64 s per frame.
class ScriptedInterfaceTest : public ::testing::Test {
 protected:
  // The types must be registered before Start() loads the scene that uses them.
  ScriptedInterfaceTest() {
    kw::RegisterUiComponents(registry);
    registry.Add<Clicker>("Clicker");
  }

  void Start(const std::string& text) {
    script.Write(text);
    // 1/64 is exact in binary, so frame times add up without rounding and 0.5 s is exactly frame
    // 32.
    auto planned = kw::PlanAutomation({.script = script.path(), .frameTime = 1.0f / 64});
    ASSERT_TRUE(planned.ok()) << planned.error;
    automation = &kw::Automation::Install(world, std::move(*planned.plan));
    kw::UiSystem::Of(world);
    ASSERT_TRUE(world.LoadScene(1));
    clicker = world.Find("HUD/AttackButton")->GetComponent<Clicker>();
    button = world.Find("HUD/AttackButton")->GetComponent<kw::Button>();
    joystick = world.FindObjectOfType<kw::Joystick>();
  }
  // `seconds` is a world time, not a duration, so a second call carries on from the first. Half a
  // frame of slack makes RunTo(1) stop after frame 64.
  void RunTo(double seconds) {
    while (world.time().time + 1.0 / 128 < seconds) world.Frame(1.0f / 64);
  }

  TempFile script{"run.txt"};
  kw::ComponentRegistry registry;
  // Declared after `registry`, which it points to, so it is destroyed first.
  kw::World world{
      {.registry = &registry, .resourceRoots = {KW_FIXTURES_DIR "/automation"}, .seed = 0, .prefs = nullptr}};
  kw::Automation* automation = nullptr;
  Clicker* clicker = nullptr;
  kw::Button* button = nullptr;
  kw::Joystick* joystick = nullptr;
};

TEST_F(ScriptedInterfaceTest, TapIsAClickAtTheElementsCentreDownThenUpAFrameLater) {
  Start("at 0.5 tap AttackButton\n");
  RunTo(1);
  EXPECT_TRUE(automation->errors().empty());
  EXPECT_EQ(clicker->downs, 1);
  EXPECT_EQ(clicker->ups, 1);
  EXPECT_EQ(clicker->clicks, 1);
  EXPECT_EQ(clicker->downFrame, 32u);
  EXPECT_EQ(clicker->upFrame, 33u);
  // Bottom-right corner: x 1040..1240, y 580..680 from the top.
  EXPECT_EQ(clicker->downAt, kw::Vec2(1140, 630));
}

TEST_F(ScriptedInterfaceTest, PressHoldsUntilReleaseByNameOrPath) {
  Start("at 0.5 press AttackButton\nat 1 release HUD/AttackButton\n");
  // 0.75 s lies between the two commands, so the button must still be down.
  RunTo(0.75);
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(clicker->ups, 0);
  RunTo(1.25);
  EXPECT_TRUE(automation->errors().empty());
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(clicker->upFrame, 64u);
  EXPECT_EQ(clicker->clicks, 1);
}

TEST_F(ScriptedInterfaceTest, JoystickIsHeldAndLetGo) {
  // (0.6, -0.8) has length 1, the rim of a unit circle; (0, 0) means letting go.
  Start("at 0.5 joystick 0.6 -0.8\nat 1 joystick 0 0\n");
  RunTo(0.75);
  EXPECT_TRUE(joystick->isHeld());
  EXPECT_EQ(joystick->value(), kw::Vec2(0.6f, -0.8f));
  RunTo(1.25);
  EXPECT_FALSE(joystick->isHeld());
  EXPECT_EQ(joystick->value(), kw::Vec2(0));
  EXPECT_TRUE(automation->errors().empty());
}

}  // namespace
