#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/dialogue/Flowchart.h"
#include "engine/input/Controls.h"
#include "game/Entity/Traveler/TravelerController.h"
#include "tests/game/Combat/CombatSceneTest.h"

namespace {

using kw::Control;
using kw::Key;
using kw::PadButton;

// The default controls of one device for what the HUD's buttons do.
struct Device {
  const char* name;
  Control attack, pickUp, settings, interact, next, choiceDown, choiceUp;
};

const Device kKeyboard{"keyboard", Key::Space, Key::G, Key::Escape, Key::R, Key::Enter, Key::DownArrow, Key::UpArrow};
const Device kPad{"pad",          PadButton::RightTrigger, PadButton::A, PadButton::Start, PadButton::Y,
                  PadButton::A,   PadButton::DpadDown,     PadButton::DpadUp};

// Every action of the HUD from one device alone, in the game scene with stones in hand.
class ControlsTest : public gametest::CombatSceneTest, public ::testing::WithParamInterface<Device> {
 protected:
  void Feed(const Control& control, bool down) {
    if (const Key* key = std::get_if<Key>(&control))
      input().FeedKey(*key, down);
    else
      input().FeedPadButton(std::get<PadButton>(control), down);
  }
  void Push(const Control& control) {
    Feed(control, true);
    Step();
    Feed(control, false);
    Step(2);
  }
  bool Active(const std::string& path) { return world.Find(path) != nullptr; }
  int Stones() { return (*store.packageLocalItemList)[0]->num; }
  const Device& device() const { return GetParam(); }
};

// Held to charge, released to throw: the attack button's rules; a short press drops the charge.
TEST_P(ControlsTest, ChargingAndThrowingFollowTheAttackButtonsRules) {
  struct Case {
    float seconds;
    bool throws;
  };
  for (const Case c : {Case{0.1f, false}, Case{1.5f, true}, Case{0.6f, true}}) {
    SCOPED_TRACE("held " + std::to_string(c.seconds) + " s");
    const int stones = Stones();
    Feed(device().attack, true);
    StepSeconds(c.seconds);
    EXPECT_TRUE(fight->isCharging());
    Feed(device().attack, false);
    Step(2);
    EXPECT_FALSE(fight->isCharging());
    EXPECT_EQ(fight->chargingTime(), 0);
    EXPECT_EQ(Stones(), c.throws ? stones - 1 : stones);
    if (c.seconds > 1.2f) {
      ASSERT_NE(Thrown(), nullptr);
      EXPECT_FLOAT_EQ(ChargeRatio(*Thrown()), 1) << "a full charge";
    }
  }
}

TEST_P(ControlsTest, PickingUpTakesAnItemOnlyWhileThePickUpButtonShows) {
  Push(device().pickUp);
  EXPECT_EQ(store.count(), 1u) << "nothing in range, the button is hidden";
  ASSERT_NE(Lay(3, kw::Vec2(0.2f, 0)), nullptr);  // a branch at the player's feet
  Step(3);
  ASSERT_TRUE(Active("HUD/PickUpButton"));
  Push(device().pickUp);
  StepSeconds(1);
  EXPECT_EQ(store.count(), 2u);
}

TEST_P(ControlsTest, TheSettingsOpenAndCloseWithoutPausingTheGame) {
  ASSERT_FALSE(Active("HUD/SettingCanvas"));
  const double before = world.time().time;
  Push(device().settings);
  EXPECT_TRUE(Active("HUD/SettingCanvas"));
  EXPECT_GT(world.time().time, before);
  EXPECT_EQ(world.time().timeScale, 1);
  Push(device().settings);
  EXPECT_FALSE(Active("HUD/SettingCanvas"));
}

TEST_P(ControlsTest, TheInteractiveButtonTalksToTheTravelerAndTheDialogueGoesOnByTheSameDevice) {
  auto* flowchart = world.FindObjectOfType<kw::Flowchart>();
  ASSERT_NE(flowchart, nullptr);
  Push(device().interact);
  EXPECT_EQ(flowchart->runningBlock(), "") << "no button shows, nothing happens";
  const kw::Vec3 at = world.FindObjectOfType<TravelerController>()->transform().position();
  player->transform().SetPosition(at + kw::Vec3(-1.2f, 0, 0));
  Step(2);
  ASSERT_TRUE(Active("HUD/InteractiveButton/TravelerButton (1)"));
  Push(device().interact);
  EXPECT_EQ(flowchart->runningBlock(), "traveler");
  for (int i = 0; i < 6 && !Active("HUD/Dialogue/Panel/Choices/Choice1"); ++i) Push(device().next);
  ASSERT_TRUE(Active("HUD/Dialogue/Panel/Choices/Choice1"));
  StepSeconds(0.5f);  // the box takes no input in the moment the choices come
  Push(device().choiceDown);
  Push(device().choiceDown);
  Push(device().choiceUp);
  Push(device().next);  // the second of three: "traveler-way"
  EXPECT_EQ(flowchart->runningBlock(), "traveler-way");
}

// The pad discards as the long press does (held for longPushTime, one item a hold); the X key
// at once, as it always did.
TEST_F(ControlsTest, ThePadHoldsToDiscardAndTheKeyDiscardsAtOnce) {
  const int stones = Stones();
  Push(Key::X);
  EXPECT_EQ(Stones(), stones - 1);
  Feed(PadButton::B, true);
  StepSeconds(1);
  EXPECT_EQ(Stones(), stones - 1) << "not held long enough yet";
  StepSeconds(2);
  EXPECT_EQ(Stones(), stones - 2) << "one for the whole hold";
  Feed(PadButton::B, false);
  Step(2);
  EXPECT_EQ(Stones(), stones - 2);
}

INSTANTIATE_TEST_SUITE_P(ByDevice, ControlsTest, ::testing::Values(kKeyboard, kPad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
