#pragma once

#include <filesystem>

#include "engine/scene/System.h"

namespace kw {

class Automation;
class RenderSystem;
class Window;

// Connects a window to a world: polls its events at the start of each frame, quits the world
// when the window is closed, keeps the renderer's screen size, writes a screenshot
// ("screenshot-<n>.png" in `screenshotFolder`) on F12 and shows or hides the debug overlay on
// F3. Keys and the mouse are fed to the world's input (through `recorder` when given, so a
// recording keeps them); they take effect in the frame after the one that polled them.
class WindowSystem : public System {
 public:
  WindowSystem(World& world, Window& window, RenderSystem& renderer,
               std::filesystem::path screenshotFolder = ".", Automation* recorder = nullptr);

  void BeginFrame(World& world) override;

 private:
  Window* window_;
  RenderSystem* renderer_;
  std::filesystem::path screenshotFolder_;
  bool screenshotWanted_ = false;
};

}  // namespace kw
