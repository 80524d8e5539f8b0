#pragma once

#include <optional>
#include <string_view>

namespace kw {

// The keys the game and its tools can read. Left and right modifier keys count as one.
// clang-format off
enum class Key {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  Space, Enter, Escape, Tab, Backspace,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Shift, Ctrl, Alt,
  Count  // number of keys, not a key
};
// clang-format on

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// The key's name as scripts write it: "Q", "7", "LeftArrow", "Tab", "F1", "Shift".
std::string_view KeyName(Key key);
// The key of a name, ignoring case; also "Return" for Enter, "Esc" for Escape, "Left" for
// LeftArrow (and so on), "Control" for Ctrl. Nothing for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace kw
