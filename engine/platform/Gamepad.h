#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/input/PadButton.h"

namespace kw {

// A gamepad as it is at one moment: its buttons in PadButton order (a trigger counts once
// pressed past half way) and its left stick, x to the right and y up, each -1 to 1.
struct GamepadReading {
  std::array<bool, kPadButtonCount> buttons{};
  Vec2 stick{0};
};

}  // namespace kw
