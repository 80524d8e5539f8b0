/*
 * Tests the path from a physical key or pad button to a named action. Controls maps controls to
 * actions and refuses clashes within a group, InputState turns fed presses into down, held and up
 * states per frame, and InputSystem joins the controls to the choices kept in Prefs. Most tests
 * start from the small table built by Table. In the InputState tests the order matters: feed the
 * events, advance the frame, then read the actions.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/Controls.h"
#include "engine/input/InputState.h"

namespace {

using kw::Control;
using kw::Controls;
using kw::InputState;
using kw::Key;
using kw::PadButton;

// In this table MoveUp has two keys, and pad button A serves both PickUp and Next, which is
// allowed because Next is in the group "dialogue".
Controls Table() {
  std::string error;
  auto controls = Controls::FromJson(nlohmann::json::parse(R"({"actions": [
      {"action": "Use", "keys": ["F"], "pad": ["X"]},
      {"action": "PickUp", "keys": ["G"], "pad": ["A"]},
      {"action": "MoveUp", "keys": ["W", "UpArrow"]},
      {"action": "Next", "group": "dialogue", "keys": ["Space"], "pad": ["A"]}]})"),
                                     &error);
  // An ASSERT would not compile here, because it returns without a value. On failure the caller
  // gets an empty table and not an empty optional to dereference.
  EXPECT_TRUE(controls) << error;
  return controls.value_or(Controls());
}

TEST(ControlsTest, ATableIsReadAndABadOneIsRefusedWithTheReason) {
  const Controls table = Table();
  EXPECT_EQ(table.ActionsOf(Key::F), std::vector<std::string>{"Use"});
  EXPECT_EQ(table.ActionsOf(PadButton::A), (std::vector<std::string>{"PickUp", "Next"})) << "two groups";
  EXPECT_TRUE(table.ActionsOf(Key::Z).empty());
  // In the last case neither action names a group, so both share one and F clashes; the message
  // starts with the later action.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {R"([])", "expected {\"actions\": [...]}"},
      {R"({"actions": [{"keys": ["F"]}]})", "each action needs a name (\"action\")"},
      {R"({"actions": [{"action": "Use", "keys": ["Fn"]}]})", "Use: unknown key \"Fn\""},
      {R"({"actions": [{"action": "Use", "pad": ["Z"]}]})", "Use: unknown pad button \"Z\""},
      {R"({"actions": [{"action": "Use", "keys": "F"}]})", "Use: \"keys\" must be a list of names"},
      {R"({"actions": [{"action": "Use"}, {"action": "Use"}]})", "Use: named twice"},
      {R"({"actions": [{"action": "Use", "keys": ["F"]}, {"action": "Eat", "keys": ["F"]}]})",
       "Eat: F is taken by Use"},
  };
  for (const auto& [text, message] : bad) {
    std::string error;
    EXPECT_FALSE(Controls::FromJson(nlohmann::json::parse(text), &error)) << text;
    EXPECT_EQ(error, message) << text;
  }
}

TEST(ControlsTest, AssigningRefusesAControlTakenInTheGroupAndReplacesTheFirstControl) {
  Controls table = Table();
  // Assign returns the reason for a refusal, or nullopt when the control was taken over.
  EXPECT_EQ(table.Assign("Use", Key::G), "G is taken by PickUp");
  EXPECT_EQ(table.Assign("Use", PadButton::A), "Pad A is taken by PickUp");
  EXPECT_EQ(table.Assign("Fly", Key::H), "there is no action Fly");
  EXPECT_EQ(table, Table()) << "nothing changed";
  EXPECT_EQ(table.Assign("Next", Key::F), std::nullopt) << "F is taken only in another group";
  EXPECT_EQ(table.Assign("MoveUp", Key::I), std::nullopt);
  // Only the first key is replaced: W becomes I, and UpArrow stays as the second.
  EXPECT_EQ(table.Find("MoveUp")->keys, (std::vector<Key>{Key::I, Key::UpArrow}));
  EXPECT_EQ(table.Assign("Use", Key::F), std::nullopt) << "its own key again";
}

TEST(ControlsTest, KeptChoicesComeBackAndBadEntriesFallBackToTheDefaultWithAWarning) {
  const Controls defaults = Table();
  Controls chosen = defaults;
  // Use and PickUp swap their keys by way of a free one, as the controls page lets them.
  ASSERT_FALSE(chosen.Assign("Use", Key::H));
  // Going straight to G would be refused while PickUp holds it. So Use goes from F to H, PickUp
  // from G to F, and Use from H to G. ASSERT_FALSE means that no refusal came back.
  ASSERT_FALSE(chosen.Assign("PickUp", Key::F));
  ASSERT_FALSE(chosen.Assign("Use", Key::G));
  ASSERT_FALSE(chosen.Assign("Next", PadButton::B));
  std::vector<std::string> warnings;
  // The choices are written relative to the defaults and laid over the same defaults again, which
  // must give an equal table.
  EXPECT_EQ(Controls::WithChoices(defaults, chosen.ChoicesText(defaults), &warnings), chosen);
  EXPECT_TRUE(warnings.empty());

  struct Case {
    std::string text;
    std::vector<std::string> warnings;
    Key use, pickUp;
  };
  // Unreadable text or another version drops all choices, so PickUp stays on G. A single bad entry
  // costs only itself: the PickUp entry beside it still applies and gives J.
  const std::vector<Case> cases = {
      {"not json", {"controls: the kept choices are not readable; the default keys are used"}, Key::F, Key::G},
      {R"({"version": 9, "actions": {}})",
       {"controls: the kept choices are not readable; the default keys are used"}, Key::F, Key::G},
      {R"({"version": 1, "actions": {"Fly": {"key": "H"}, "PickUp": {"key": "J"}}})",
       {"controls: there is no action Fly any more; its kept keys are dropped"}, Key::F, Key::J},
      {R"({"version": 1, "actions": {"Use": {"key": "Fn"}, "PickUp": {"key": "J"}}})",
       {"controls: Use: unknown key \"Fn\"; the default is used"}, Key::F, Key::J},
      {R"({"version": 1, "actions": {"Use": {"key": "W"}, "PickUp": {"key": "J"}}})",
       {"controls: Use: W is taken by MoveUp; the default keys are used"}, Key::F, Key::J},
  };
  for (const Case& c : cases) {
    warnings.clear();
    const Controls read = Controls::WithChoices(defaults, c.text, &warnings);
    EXPECT_EQ(warnings, c.warnings) << c.text;
    EXPECT_EQ(read.Find("Use")->keys.front(), c.use) << c.text;
    EXPECT_EQ(read.Find("PickUp")->keys.front(), c.pickUp) << c.text;
  }
}

// Bundles the three states of an action in the order down, held, up, so that one comparison checks
// them together.
struct Seen {
  bool down, held, up;
  bool operator==(const Seen&) const = default;
};

Seen Action(const InputState& input, const char* action) {
  return {input.GetActionDown(action), input.GetAction(action), input.GetActionUp(action)};
}

TEST(ControlsTest, AnActionIsHeldWhileAnyOfItsControlsIs) {
  InputState input;
  input.SetControls(Table());
  EXPECT_EQ(input.FeedKey(Key::W, true), std::vector<std::string>{"MoveUp"});
  input.AdvanceFrame(1);
  EXPECT_EQ(Action(input, "MoveUp"), (Seen{true, true, false}));
  // W is already down, so a second press without a release reports no actions.
  EXPECT_TRUE(input.FeedKey(Key::W, true).empty()) << "a repeat drives nothing";
  input.FeedKey(Key::UpArrow, true);
  input.AdvanceFrame(2);
  // The second key joins an action that is already held, so there is no second down.
  EXPECT_EQ(Action(input, "MoveUp"), (Seen{false, true, false}));
  input.FeedKey(Key::W, false);
  input.AdvanceFrame(3);
  EXPECT_EQ(Action(input, "MoveUp"), (Seen{false, true, false})) << "the arrow still holds it";
  input.FeedKey(Key::UpArrow, false);
  input.AdvanceFrame(4);
  EXPECT_EQ(Action(input, "MoveUp"), (Seen{false, false, true}));
  EXPECT_EQ(input.GetAxisRaw("Vertical"), 0);

  // A press and release between two frames, by a pad button: down, then up.
  EXPECT_EQ(input.FeedPadButton(PadButton::A, true), (std::vector<std::string>{"PickUp", "Next"}));
  // Both events arrive before frame 5. That frame reports down and held, and the up waits for
  // frame 6, so a tap shorter than a frame is not lost.
  input.FeedPadButton(PadButton::A, false);
  input.AdvanceFrame(5);
  EXPECT_EQ(Action(input, "PickUp"), (Seen{true, true, false}));
  EXPECT_TRUE(input.GetPadButtonDown(PadButton::A));
  EXPECT_EQ(input.FirstControlDown(), Control(PadButton::A));
  input.AdvanceFrame(6);
  // Next shares the button with PickUp and sees the same release.
  EXPECT_EQ(Action(input, "Next"), (Seen{false, false, true}));
}

TEST(ControlsTest, RecordedActionsReplayWhateverTheControlsAreNow) {
  InputState input;
  Controls moved = Table();
  ASSERT_FALSE(moved.Assign("Use", Key::H));
  input.SetControls(moved);
  const std::vector<std::string> recorded = {"Use"};
  // The table now has Use on H and nothing on F, so only the action list passed along can make
  // this press count as Use.
  input.FeedKey(Key::F, true, recorded);  // F was Use when it was recorded
  input.AdvanceFrame(1);
  EXPECT_TRUE(input.GetActionDown("Use"));
  input.FeedKey(Key::F, false, recorded);
  input.AdvanceFrame(2);
  EXPECT_TRUE(input.GetActionUp("Use"));

  // Changing the controls lets go of what the old ones held.
  input.FeedKey(Key::H, true);
  input.AdvanceFrame(3);
  ASSERT_TRUE(input.GetAction("Use"));
  // H is still physically down when the table changes. Use gets its up in the next frame, and the
  // later release of H must not produce another.
  input.SetControls(Table());
  input.AdvanceFrame(4);
  EXPECT_EQ(Action(input, "Use"), (Seen{false, false, true}));
  input.FeedKey(Key::H, false);
  input.AdvanceFrame(5);
  EXPECT_EQ(Action(input, "Use"), (Seen{false, false, false}));
}

}  // namespace

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace {

// The world's input takes the player's kept choices; an entry it cannot take falls back to
// the default with a warning, and nothing else of the store is touched.
TEST(ControlsTest, TheWorldsInputTakesTheKeptChoicesAndKeepsNewOnes) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "kindlewood-controls-test-never-saved.json";
  // A file left by an earlier run would be loaded by the Prefs below; removing a missing file is
  // not an error.
  std::filesystem::remove(file);
  kw::Prefs prefs(file);
  prefs.SetString("Language", "en");
  // One good and one bad entry: MoveUp must take I, while MoveDown has to fall back to its default
  // S.
  prefs.SetString(kw::InputSystem::kPrefsKey,
                  R"({"version": 1, "actions": {"MoveUp": {"key": "I"}, "MoveDown": {"key": "Nope"}}})");
  kw::ComponentRegistry registry;
  // The world is given pointers to the registry and the prefs, so both are declared before it and
  // are destroyed after it.
  kw::World world({.registry = &registry, .resourceRoots = {}, .seed = 0, .prefs = &prefs});
  // The world already exists when the capture starts, so the expected warning is logged during the
  // call to Of.
  kw::LogCapture log;
  kw::InputSystem& input = kw::InputSystem::Of(world);
  EXPECT_TRUE(log.Contains(kw::LogLevel::Warning, "controls: MoveDown: unknown key \"Nope\"; the default is used"));
  EXPECT_EQ(input.controls().Find("MoveUp")->keys.front(), Key::I);
  EXPECT_EQ(input.controls().Find("MoveDown")->keys.front(), Key::S);

  EXPECT_EQ(input.Choose("MoveLeft", Key::I), "I is taken by MoveUp");
  EXPECT_EQ(input.Choose("MoveLeft", Key::J), std::nullopt);
  // Choose puts the new choice into the store itself, without a separate call. The MoveLeft entry
  // holds its pad button as well, although only the key was chosen.
  const std::string kept = prefs.GetString(kw::InputSystem::kPrefsKey);
  EXPECT_NE(kept.find(R"("MoveLeft":{"key":"J","pad":"DpadLeft"})"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("Nope"), std::string::npos) << "the bad entry is not kept again";
  EXPECT_EQ(prefs.GetString("Language"), "en");
}

}  // namespace
