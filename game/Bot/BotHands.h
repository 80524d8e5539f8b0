#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace kw {
class Automation;
class SceneObject;
class World;
}  // namespace kw

// The bot's fingers on the screen and the keyboard. Everything goes through the automation,
// as a player's window feeds it, so a recording of the bot's play replays like any other.
// A tap or a key press is down in one frame and up in the next; one at a time.
class BotHands {
 public:
  explicit BotHands(kw::Automation& automation) : automation_(&automation) {}

  // At the start of each frame: lifts the finger or the key put down in the last frame.
  void Release();
  // True while a finger or a key is down (it comes up in the next frame).
  bool busy() const { return finger_.has_value() || key_.has_value(); }

  // A tap at the centre of an interface element; false when it is not on the screen.
  bool Tap(kw::World& world, const kw::SceneObject& element);
  void Press(kw::Key key);
  // The on-screen joystick held at `direction` (0, 0 lets it go); only changes are fed.
  void Steer(kw::Vec2 direction);

  // The finger the bot taps with: clear of the mouse (-1) and of script fingers (100 up).
  static constexpr int kFinger = 90;

 private:
  kw::Automation* automation_;
  std::optional<kw::Vec2> finger_;
  std::optional<kw::Key> key_;
  kw::Vec2 steering_{0};
};
