#pragma once

#include <optional>
#include <string_view>

namespace kw {

// The buttons of a gamepad in the standard layout (an Xbox-style pad: A at the bottom of the
// four face buttons). The triggers count as buttons once pressed past half way.
// clang-format off
enum class PadButton {
  A, B, X, Y, LeftBumper, RightBumper, Back, Start, Guide, LeftStick, RightStick,
  DpadUp, DpadRight, DpadDown, DpadLeft, LeftTrigger, RightTrigger,
  Count  // number of buttons, not a button
};
// clang-format on

inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);

// The button's name as scripts and the controls write it: "A", "LB", "RT", "DpadUp", "Start".
std::string_view PadButtonName(PadButton button);
// The button of a name, ignoring case. Nothing for an unknown name.
std::optional<PadButton> PadButtonFromName(std::string_view name);

}  // namespace kw
