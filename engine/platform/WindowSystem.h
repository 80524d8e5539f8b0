#pragma once

#include <filesystem>

#include "engine/scene/System.h"

namespace kw {

class RenderSystem;
class Window;

// Connects a window to a world: polls its events at the start of each frame, quits the world
// when the window is closed, keeps the renderer's screen size, and writes a screenshot
// ("screenshot-<n>.png" in `screenshotFolder`) on F12. Keys and the mouse are fed to the
// world's input; they take effect in the frame after the one that polled them.
class WindowSystem : public System {
 public:
  WindowSystem(World& world, Window& window, RenderSystem& renderer, std::filesystem::path screenshotFolder = ".");

  void BeginFrame(World& world) override;

 private:
  Window* window_;
  RenderSystem* renderer_;
  std::filesystem::path screenshotFolder_;
  bool screenshotWanted_ = false;
};

}  // namespace kw
