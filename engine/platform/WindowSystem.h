#pragma once

#include <filesystem>
#include <array>
#include <functional>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/PadButton.h"
#include "engine/input/Pointer.h"
#include "engine/scene/System.h"

namespace kw {

class RenderSystem;
class Window;

// The window's drawing area in pixels: the screen the interface is laid out for.
Vec2 ScreenSizeOf(const Window& window);

// Where the window's keys and mouse go: the world's input, or the automation (which records
// them and passes them on).
struct WindowInputFeed {
  std::function<void(Key, bool down)> key;
  std::function<void(int pointerId, Vec2 screenPosition, PointerPhase)> pointer;
  std::function<void(PadButton, bool down)> padButton;
  std::function<void(Vec2 stick)> padStick;
};

// Connects a window to a world: polls its events and its gamepad (changes only) first in each frame (before the input
// advances, so keys and the mouse count in the frame that polled them), quits the world when
// the window is closed, keeps the renderer's and the interface's screen size, writes a
// screenshot ("screenshot-<n>.png" in `screenshotFolder`) on F12 and shows or hides the debug
// overlay on F3.
class WindowSystem : public System {
 public:
  WindowSystem(World& world, Window& window, RenderSystem& renderer, WindowInputFeed feed = {},
               std::filesystem::path screenshotFolder = ".");

  void Poll(World& world) override;

 private:
  Window* window_;
  RenderSystem* renderer_;
  void PollGamepad();

  WindowInputFeed feed_;
  std::array<bool, kPadButtonCount> padButtons_{};
  Vec2 padStick_{0};
  std::filesystem::path screenshotFolder_;
  bool screenshotWanted_ = false;
};

}  // namespace kw
