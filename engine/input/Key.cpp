/*
 * Translates between keys and their names. A key's number is its index in the name table, so both
 * directions use the same table, and a second one adds other spellings that are only read, never
 * returned by KeyName.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace kw {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// In the order of Key.
// clang-format off
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "Space", "Enter", "Escape", "Tab", "Backspace",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Shift", "Ctrl", "Alt"};
// clang-format on

constexpr std::array<NamedKey, 8> kAliases = {{{"Return", Key::Enter},
                                               {"Esc", Key::Escape},
                                               {"Left", Key::LeftArrow},
                                               {"Right", Key::RightArrow},
                                               {"Up", Key::UpArrow},
                                               {"Down", Key::DownArrow},
                                               {"Control", Key::Ctrl},
                                               {"Spacebar", Key::Space}}};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts are needed because tolower is undefined for negative values, which a plain char can
  // hold.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string_view KeyName(Key key) {
  const int index = static_cast<int>(key);
  // Key::Count and numbers outside the enum give an empty name instead of reading past the table.
  return index >= 0 && index < kKeyCount ? kNames[index] : std::string_view();
}

// Full names are tried before the aliases. "esc" matches no full name, as "Escape" differs in
// length, and is then found as the alias "Esc".
std::optional<Key> KeyFromName(std::string_view name) {
  for (int i = 0; i < kKeyCount; ++i)
    if (SameIgnoringCase(kNames[i], name)) return static_cast<Key>(i);
  for (const NamedKey& alias : kAliases)
    if (SameIgnoringCase(alias.name, name)) return alias.key;
  return std::nullopt;
}

}  // namespace kw
