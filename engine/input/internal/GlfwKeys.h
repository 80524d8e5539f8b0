#pragma once

#include <array>
#include <optional>
#include <utility>

#include "engine/input/Key.h"

namespace kw {

// The key of a GLFW key code (GLFW_KEY_* values, stable across GLFW 3 releases), for the
// window backend's key callback. Nothing for keys the game does not read.
constexpr std::optional<Key> KeyFromGlfw(int glfwKey) {
  constexpr int kA = 65, kZ = 90, k0 = 48, k9 = 57, kF1 = 290, kF12 = 301;
  if (glfwKey >= kA && glfwKey <= kZ) return static_cast<Key>(static_cast<int>(Key::A) + glfwKey - kA);
  if (glfwKey >= k0 && glfwKey <= k9) return static_cast<Key>(static_cast<int>(Key::Digit0) + glfwKey - k0);
  if (glfwKey >= kF1 && glfwKey <= kF12) return static_cast<Key>(static_cast<int>(Key::F1) + glfwKey - kF1);
  constexpr std::array<std::pair<int, Key>, 16> kOthers = {{
      {32, Key::Space},        // GLFW_KEY_SPACE
      {256, Key::Escape},      // GLFW_KEY_ESCAPE
      {257, Key::Enter},       // GLFW_KEY_ENTER
      {335, Key::Enter},       // GLFW_KEY_KP_ENTER
      {258, Key::Tab},         // GLFW_KEY_TAB
      {259, Key::Backspace},   // GLFW_KEY_BACKSPACE
      {262, Key::RightArrow},  // GLFW_KEY_RIGHT
      {263, Key::LeftArrow},   // GLFW_KEY_LEFT
      {264, Key::DownArrow},   // GLFW_KEY_DOWN
      {265, Key::UpArrow},     // GLFW_KEY_UP
      {340, Key::Shift},       // GLFW_KEY_LEFT_SHIFT
      {344, Key::Shift},       // GLFW_KEY_RIGHT_SHIFT
      {341, Key::Ctrl},        // GLFW_KEY_LEFT_CONTROL
      {345, Key::Ctrl},        // GLFW_KEY_RIGHT_CONTROL
      {342, Key::Alt},         // GLFW_KEY_LEFT_ALT
      {346, Key::Alt},         // GLFW_KEY_RIGHT_ALT
  }};
  for (const auto& [code, key] : kOthers)
    if (code == glfwKey) return key;
  return std::nullopt;
}

}  // namespace kw
