#include "engine/platform/WindowSystem.h"

#include <GLFW/glfw3.h>

#include "engine/automation/Automation.h"
#include "engine/input/GlfwKeys.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace kw {

WindowSystem::WindowSystem(World& world, Window& window, RenderSystem& renderer,
                           std::filesystem::path screenshotFolder, Automation* recorder)
    : window_(&window), renderer_(&renderer), screenshotFolder_(std::move(screenshotFolder)) {
  InputSystem& input = InputSystem::Of(world);
  window_->SetKeyHandler([this, &input, recorder](int glfwKey, bool down) {
    if (down && glfwKey == GLFW_KEY_F12) screenshotWanted_ = true;
    if (down && glfwKey == GLFW_KEY_F3) renderer_->SetDebugOverlay(!renderer_->debugOverlay());
    const auto key = KeyFromGlfw(glfwKey);
    if (!key) return;
    if (recorder) {
      recorder->FeedKey(*key, down);
    } else {
      input.FeedKey(*key, down);
    }
  });
  window_->SetMouseHandler([&input, recorder](Vec2 position, int phase) {
    const PointerPhase phases[] = {PointerPhase::Down, PointerPhase::Move, PointerPhase::Up};
    if (recorder) {
      recorder->FeedPointer(kMousePointerId, position, phases[phase]);
    } else {
      input.FeedPointer(kMousePointerId, position, phases[phase]);
    }
  });
}

void WindowSystem::BeginFrame(World& world) {
  window_->PollEvents();
  if (window_->closeRequested()) world.Quit();
  renderer_->SetScreen(window_->framebufferWidth(), window_->framebufferHeight(), window_->pixelsPerPoint());
  // The interface is laid out for this screen whether or not the frame is drawn.
  UiSystem::Of(world).SetScreenSize(Vec2(static_cast<float>(window_->framebufferWidth()),
                                         static_cast<float>(window_->framebufferHeight())));
  if (screenshotWanted_) {
    renderer_->RequestScreenshot(NextScreenshotPath(screenshotFolder_));
    screenshotWanted_ = false;
  }
}

}  // namespace kw
