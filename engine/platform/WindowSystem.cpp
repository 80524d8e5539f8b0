#include "engine/platform/WindowSystem.h"

#include <GLFW/glfw3.h>

#include "engine/input/GlfwKeys.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/World.h"

namespace kw {

WindowSystem::WindowSystem(World& world, Window& window, RenderSystem& renderer,
                           std::filesystem::path screenshotFolder)
    : window_(&window), renderer_(&renderer), screenshotFolder_(std::move(screenshotFolder)) {
  InputSystem& input = InputSystem::Of(world);
  window_->SetKeyHandler([this, &input](int glfwKey, bool down) {
    if (down && glfwKey == GLFW_KEY_F12) screenshotWanted_ = true;
    if (const auto key = KeyFromGlfw(glfwKey)) input.FeedKey(*key, down);
  });
  window_->SetMouseHandler([&input](Vec2 position, int phase) {
    const PointerPhase phases[] = {PointerPhase::Down, PointerPhase::Move, PointerPhase::Up};
    input.FeedPointer(kMousePointerId, position, phases[phase]);
  });
}

void WindowSystem::BeginFrame(World& world) {
  window_->PollEvents();
  if (window_->closeRequested()) world.Quit();
  renderer_->SetScreen(window_->framebufferWidth(), window_->framebufferHeight(), window_->pixelsPerPoint());
  if (screenshotWanted_) {
    renderer_->RequestScreenshot(NextScreenshotPath(screenshotFolder_));
    screenshotWanted_ = false;
  }
}

}  // namespace kw
