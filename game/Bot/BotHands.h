#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/core/Math.h"
#include "engine/input/Controls.h"
#include "engine/input/Key.h"

namespace kw {
class Automation;
class SceneObject;
class World;
}  // namespace kw

// What the bot plays with: the touch screen (taps and the on-screen joystick, as on a phone),
// the keyboard alone or the gamepad alone.
enum class BotDevice { Touch, Keyboard, Pad };
std::optional<BotDevice> BotDeviceFromName(std::string_view name);

// The bot's fingers on the screen, or its hands on the keyboard or the pad. Everything goes
// through the automation, as a player's window feeds it, so a recording of the bot's play
// replays like any other. A tap or a key press is down in one frame and up in the next; one
// at a time. With the keyboard or the pad, a tap on a button is a press of the control of the
// button's action, a tap on a dialogue choice picks it by the controls, and steering holds
// the walking keys (eight ways) or the pad's stick.
class BotHands {
 public:
  explicit BotHands(kw::Automation& automation, BotDevice device = BotDevice::Touch)
      : automation_(&automation), device_(device) {}

  // At the start of each frame: lifts the finger or the key put down in the last frame.
  void Release(kw::World& world);
  // True while a finger or a key is down (it comes up in the next frame).
  bool busy() const { return finger_.has_value() || control_.has_value(); }

  // A tap at the centre of an interface element; false when it is not on the screen (or, with
  // the keyboard or the pad, has no control).
  bool Tap(kw::World& world, const kw::SceneObject& element);
  // A key the bot means (E, Q, F); with the pad, the button of that key's action.
  void Press(kw::World& world, kw::Key key);
  // Walks towards `direction` (0, 0 stops); only changes are fed.
  void Steer(kw::Vec2 direction);

  // The finger the bot taps with: clear of the mouse (-1) and of script fingers (100 up).
  static constexpr int kFinger = 90;

 private:
  void Push(const kw::Control& control);
  void Feed(const kw::Control& control, bool down);
  std::optional<kw::Control> ControlOf(kw::World& world, std::string_view action) const;
  std::optional<kw::Control> ChoiceControl(kw::World& world, const kw::SceneObject& element) const;

  kw::Automation* automation_;
  kw::World* world_ = nullptr;  // the one of the last Release
  BotDevice device_;
  std::optional<kw::Vec2> finger_;
  std::optional<kw::Control> control_;
  kw::Vec2 steering_{0};
  std::array<bool, 4> walking_{};  // left, right, down, up held
  std::array<std::optional<kw::Control>, 4> walkKeys_;  // their keys, taken once
};
