/*
 * Tests the keyboard side of input from fed events to the answers game code gets. Events are
 * queued by FeedKey and take effect at AdvanceFrame, which spreads a press and its release over
 * separate frames so that quick taps aren't lost. A World advances its own InputSystem, which one
 * test checks through a counting behaviour. The rest covers the raw axes made from keys and
 * gamepad stick, key names, and the mapping from GLFW key codes.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/input/internal/GlfwKeys.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Key.h"
#include "engine/scene/World.h"

namespace {

using kw::InputState;
using kw::Key;

// Holds the three answers for one key in one frame. The defaulted comparison lets whole vectors of
// these be compared at once.
struct KeySeen {
  bool down, held, up;
  bool operator==(const KeySeen&) const = default;
};

KeySeen Seen(const InputState& input, Key key) {
  return {input.GetKeyDown(key), input.GetKey(key), input.GetKeyUp(key)};
}

TEST(KeyboardTest, KeyIsDownOnlyInTheFrameItWentDown) {
  InputState input;
  input.FeedKey(Key::Q, true);
  EXPECT_EQ(Seen(input, Key::Q), (KeySeen{false, false, false})) << "fed events wait for the frame";
  input.AdvanceFrame(1);
  EXPECT_EQ(Seen(input, Key::Q), (KeySeen{true, true, false}));
  // A second press without a release must not raise "down" again; the key simply stays held.
  input.FeedKey(Key::Q, true);  // auto-repeat while held
  input.AdvanceFrame(2);
  EXPECT_EQ(Seen(input, Key::Q), (KeySeen{false, true, false}));
  input.AdvanceFrame(3);
  EXPECT_EQ(Seen(input, Key::Q), (KeySeen{false, true, false}));
  input.FeedKey(Key::Q, false);
  input.AdvanceFrame(4);
  EXPECT_EQ(Seen(input, Key::Q), (KeySeen{false, false, true}));
  input.AdvanceFrame(5);
  EXPECT_EQ(Seen(input, Key::Q), (KeySeen{false, false, false}));
  EXPECT_EQ(Seen(input, Key::E), (KeySeen{false, false, false}));
}

TEST(KeyboardTest, PressAndReleaseBetweenTwoFramesIsSeenAsDownThenUp) {
  InputState input;
  input.FeedKey(Key::X, true);
  // The release can't share a frame with its own press, or the key would never look held, so it is
  // kept back until frame 2.
  input.FeedKey(Key::X, false);
  input.FeedKey(Key::F, true);  // another key in the same batch is not held back
  input.AdvanceFrame(1);
  EXPECT_EQ(Seen(input, Key::X), (KeySeen{true, true, false}));
  EXPECT_EQ(Seen(input, Key::F), (KeySeen{true, true, false}));
  input.AdvanceFrame(2);
  EXPECT_EQ(Seen(input, Key::X), (KeySeen{false, false, true}));
  EXPECT_EQ(Seen(input, Key::F), (KeySeen{false, true, false}));
  input.AdvanceFrame(3);
  EXPECT_EQ(Seen(input, Key::X), (KeySeen{false, false, false}));
}

TEST(KeyboardTest, TwoQuickPressesBetweenFramesAreTwoPresses) {
  InputState input;
  // Queues four events for one key. They play out one per frame, so down and up alternate over
  // frames 1 to 4 and frame 5 is idle.
  for (int i = 0; i < 2; ++i) {
    input.FeedKey(Key::Tab, true);
    input.FeedKey(Key::Tab, false);
  }
  std::vector<KeySeen> frames;
  for (std::uint64_t f = 1; f <= 5; ++f) {
    input.AdvanceFrame(f);
    frames.push_back(Seen(input, Key::Tab));
  }
  const std::vector<KeySeen> expected = {{true, true, false},
                                         {false, false, true},
                                         {true, true, false},
                                         {false, false, true},
                                         {false, false, false}};
  EXPECT_EQ(frames, expected);
}

// The world advances its input before any behaviour step: a behaviour counting presses of
// Tab sees one per press however long the key is held.
class CountsTab : public kw::Behaviour {
 public:
  // Adds the bool as 0 or 1, so a frame with no new press leaves the count alone.
  void Update() override { presses += kw::InputSystem::Of(world()).GetKeyDown(Key::Tab); }
  int presses = 0;
};

TEST(KeyboardTest, WorldFrameSeesEachPressOnce) {
  kw::ComponentRegistry registry;
  // The world is handed a pointer to the registry, so the registry is declared first and destroyed
  // last. It can stay empty because the component is added by its C++ type, not by name.
  kw::World world({.registry = &registry});
  kw::InputSystem& input = kw::InputSystem::Of(world);
  // Asking again must return the same system, otherwise the events fed here would not reach the
  // behaviour.
  EXPECT_EQ(&kw::InputSystem::Of(world), &input);
  CountsTab& counter = world.CreateObject("Counter").AddComponent<CountsTab>();

  input.FeedKey(Key::Tab, true);
  // Five frames with the key down: only the first reports a new press, so the count ends at 1.
  for (int i = 0; i < 5; ++i) world.Frame(0.02f);
  EXPECT_EQ(counter.presses, 1);
  EXPECT_TRUE(input.GetKey(Key::Tab));
  input.FeedKey(Key::Tab, false);
  world.Frame(0.02f);
  EXPECT_TRUE(input.GetKeyUp(Key::Tab));
  // The release was handled in a frame of its own, so this counts as a second press.
  input.FeedKey(Key::Tab, true);
  world.Frame(0.02f);
  EXPECT_EQ(counter.presses, 2);
}

struct AxisCase {
  std::vector<Key> held;
  kw::Vec2 stick;
  float horizontal, vertical;
};

TEST(KeyboardTest, RawAxes) {
  // Keys for the same direction don't add up: A with LeftArrow is still -1. Opposite ones cancel.
  // The stick is turned into -1, 0 or 1: 0.3 and -0.4 give 0, while 0.8 and -0.6 give 1 and -1, so
  // the threshold lies between 0.4 and 0.6. It then joins the keys, so A with the stick at 0.9
  // gives 0, and with -0.9 stays at -1.
  const std::vector<AxisCase> cases = {
      {{}, {0, 0}, 0, 0},
      {{Key::A}, {0, 0}, -1, 0},
      {{Key::D}, {0, 0}, 1, 0},
      {{Key::LeftArrow}, {0, 0}, -1, 0},
      {{Key::RightArrow}, {0, 0}, 1, 0},
      {{Key::A, Key::D}, {0, 0}, 0, 0},
      {{Key::A, Key::LeftArrow}, {0, 0}, -1, 0},
      {{Key::A, Key::RightArrow}, {0, 0}, 0, 0},
      {{Key::W}, {0, 0}, 0, 1},
      {{Key::S}, {0, 0}, 0, -1},
      {{Key::UpArrow}, {0, 0}, 0, 1},
      {{Key::DownArrow, Key::S}, {0, 0}, 0, -1},
      {{Key::W, Key::DownArrow}, {0, 0}, 0, 0},
      {{Key::W, Key::D}, {0, 0}, 1, 1},
      {{Key::Q, Key::Space}, {0, 0}, 0, 0},
      {{}, {0.3f, -0.4f}, 0, 0},
      {{}, {0.8f, -0.6f}, 1, -1},
      {{Key::A}, {0.9f, 0}, 0, 0},
      {{Key::A}, {-0.9f, 0}, -1, 0},
  };
  for (const AxisCase& c : cases) {
    // A new state for each case, so no key or stick position carries over.
    InputState input;
    for (Key key : c.held) input.FeedKey(key, true);
    input.FeedGamepadStick(c.stick);
    input.AdvanceFrame(1);
    // Only labels a failure with the keys that were held.
    std::string keys;
    for (Key key : c.held) keys += std::string(kw::KeyName(key)) + " ";
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), c.horizontal) << keys << "stick x " << c.stick.x;
    EXPECT_EQ(input.GetAxisRaw("Vertical"), c.vertical) << keys << "stick y " << c.stick.y;
    EXPECT_EQ(input.GetAxisRaw("Mouse ScrollWheel"), 0) << keys;
  }
}

TEST(KeyboardTest, KeyNames) {
  // Goes through the enum by number, so the values must run from 0 to kKeyCount - 1 without gaps.
  // A key added without a name of its own fails here.
  for (int i = 0; i < kw::kKeyCount; ++i) {
    const Key key = static_cast<Key>(i);
    EXPECT_EQ(kw::KeyFromName(kw::KeyName(key)), key) << kw::KeyName(key);
  }
  // Case doesn't matter, and some keys have a second name, such as "Left" or "Return". The whole
  // text must match: "Tabb" and "QQ" begin like real names but give nothing.
  const std::vector<std::pair<std::string, std::optional<Key>>> cases = {
      {"Q", Key::Q},
      {"q", Key::Q},
      {"Tab", Key::Tab},
      {"tab", Key::Tab},
      {"LeftArrow", Key::LeftArrow},
      {"Left", Key::LeftArrow},
      {"7", Key::Digit7},
      {"F12", Key::F12},
      {"Return", Key::Enter},
      {"Esc", Key::Escape},
      {"Shift", Key::Shift},
      {"", std::nullopt},
      {"Tabb", std::nullopt},
      {"F13", std::nullopt},
      {"QQ", std::nullopt},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(kw::KeyFromName(name), key) << '"' << name << '"';
}

TEST(KeyboardTest, GlfwKeyCodes) {
  // Several codes may lead to one key: both Enter keys, and the left and right Shift. Codes
  // without a key give no value, among them GLFW_KEY_UNKNOWN, which is -1 and so must not be used
  // as a table index unchecked.
  const std::vector<std::pair<int, std::optional<Key>>> cases = {
      {GLFW_KEY_A, Key::A},
      {GLFW_KEY_Q, Key::Q},
      {GLFW_KEY_Z, Key::Z},
      {GLFW_KEY_0, Key::Digit0},
      {GLFW_KEY_9, Key::Digit9},
      {GLFW_KEY_SPACE, Key::Space},
      {GLFW_KEY_ENTER, Key::Enter},
      {GLFW_KEY_KP_ENTER, Key::Enter},
      {GLFW_KEY_ESCAPE, Key::Escape},
      {GLFW_KEY_TAB, Key::Tab},
      {GLFW_KEY_BACKSPACE, Key::Backspace},
      {GLFW_KEY_LEFT, Key::LeftArrow},
      {GLFW_KEY_RIGHT, Key::RightArrow},
      {GLFW_KEY_UP, Key::UpArrow},
      {GLFW_KEY_DOWN, Key::DownArrow},
      {GLFW_KEY_F1, Key::F1},
      {GLFW_KEY_F12, Key::F12},
      {GLFW_KEY_LEFT_SHIFT, Key::Shift},
      {GLFW_KEY_RIGHT_SHIFT, Key::Shift},
      {GLFW_KEY_LEFT_CONTROL, Key::Ctrl},
      {GLFW_KEY_RIGHT_ALT, Key::Alt},
      {GLFW_KEY_F13, std::nullopt},
      {GLFW_KEY_UNKNOWN, std::nullopt},
      {GLFW_KEY_GRAVE_ACCENT, std::nullopt},
  };
  for (const auto& [code, key] : cases) EXPECT_EQ(kw::KeyFromGlfw(code), key) << "GLFW key " << code;
}

}  // namespace
