/*
 * Passes a window's keys, mouse and gamepad on to the world, and keeps the renderer and the
 * interface matched to the window's size. The constructor fills the gaps in the feed with the
 * world's own input and installs the window's handlers. Poll then runs once a frame: events first,
 * then the gamepad, which is compared with the values last fed, then the screen size and any
 * screenshot asked for.
 */
#include "engine/platform/WindowSystem.h"

#include <GLFW/glfw3.h>

#include "engine/input/internal/GlfwKeys.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace kw {

Vec2 ScreenSizeOf(const Window& window) {
  return {static_cast<float>(window.framebufferWidth()), static_cast<float>(window.framebufferHeight())};
}

WindowSystem::WindowSystem(World& world, Window& window, RenderSystem& renderer, WindowInputFeed feed,
                           std::filesystem::path screenshotFolder)
    : window_(&window), renderer_(&renderer), screenshotFolder_(std::move(screenshotFolder)) {
  InputSystem& input = InputSystem::Of(world);
  if (!feed.key) feed.key = [&input](Key key, bool down) { input.FeedKey(key, down); };
  if (!feed.pointer)
    feed.pointer = [&input](int id, Vec2 position, PointerPhase phase) { input.FeedPointer(id, position, phase); };
  if (!feed.padButton) feed.padButton = [&input](PadButton button, bool down) { input.FeedPadButton(button, down); };
  if (!feed.padStick) feed.padStick = [&input](Vec2 stick) { input.FeedGamepadStick(stick); };
  // Kept after the gaps are filled, so PollGamepad can call its callbacks unchecked.
  feed_ = feed;
  // The handler holds `this`, so the window must report no keys once this system is gone.
  window_->SetKeyHandler([this, feed](int glfwKey, bool down) {
    // Only a flag: Poll makes the request after it has set the frame's screen size.
    if (down && glfwKey == GLFW_KEY_F12) screenshotWanted_ = true;
    if (down && glfwKey == GLFW_KEY_F3) renderer_->SetDebugOverlay(!renderer_->debugOverlay());
    if (const auto key = KeyFromGlfw(glfwKey)) feed.key(*key, down);
  });
  window_->SetMouseHandler([feed](Vec2 position, int phase) {
    // The window's phase number indexes this table, so the order matters.
    const PointerPhase phases[] = {PointerPhase::Down, PointerPhase::Move, PointerPhase::Up};
    feed.pointer(kMousePointerId, position, phases[phase]);
  });
}

void WindowSystem::Poll(World& world) {
  window_->PollEvents();
  PollGamepad();
  if (window_->closeRequested()) world.Quit();
  renderer_->SetScreen(window_->framebufferWidth(), window_->framebufferHeight(), window_->pixelsPerPoint());
  // The interface is laid out for this screen whether or not the frame is drawn.
  UiSystem::Of(world).SetScreenSize(ScreenSizeOf(*window_));
  UiSystem::Of(world).SetPixelsPerPoint(window_->pixelsPerPoint());
  if (screenshotWanted_) {
    renderer_->RequestScreenshot(NextScreenshotPath(screenshotFolder_));
    screenshotWanted_ = false;
  }
}

}  // namespace kw

namespace kw {

// Only changes are fed (and so recorded); the stick in steps of 1/100, so that its noise does
// not fill a recording.
void WindowSystem::PollGamepad() {
  // Without a pad a default reading is compared, so whatever differs from the last fed state goes
  // out as a change.
  const GamepadReading reading = window_->ReadGamepad().value_or(GamepadReading{});
  for (int b = 0; b < kPadButtonCount; ++b)
    if (reading.buttons[b] != padButtons_[b]) {
      padButtons_[b] = reading.buttons[b];
      feed_.padButton(static_cast<PadButton>(b), reading.buttons[b]);
    }
  // 0.537 and 0.5372 both become 0.54, so moving between them feeds nothing.
  const Vec2 stick = glm::round(reading.stick * 100.0f) / 100.0f;
  if (stick != padStick_) {
    padStick_ = stick;
    feed_.padStick(stick);
  }
}

}  // namespace kw
