/*
 * Converts pad buttons to and from their text names through one table indexed by the enum's value,
 * so the table and the enum have to change together.
 */
#include "engine/input/PadButton.h"

#include <array>
#include <cctype>

namespace kw {

namespace {

// In the order of PadButton.
constexpr std::array<std::string_view, kPadButtonCount> kNames = {
    "A",         "B",          "X",      "Y",       "LB",       "RB",     "Back",     "Start", "Guide",
    "LeftStick", "RightStick", "DpadUp", "DpadRight", "DpadDown", "DpadLeft", "LT",       "RT"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts keep a char above 127 from reaching tolower as a negative int, which it does not
  // accept.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string_view PadButtonName(PadButton button) {
  // Count itself is out of range here and gives an empty name.
  const int index = static_cast<int>(button);
  return index >= 0 && index < kPadButtonCount ? kNames[index] : std::string_view();
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
  for (int i = 0; i < kPadButtonCount; ++i)
    if (SameIgnoringCase(kNames[i], name)) return static_cast<PadButton>(i);
  return std::nullopt;
}

}  // namespace kw
