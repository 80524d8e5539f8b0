#pragma once

#include <functional>
#include <memory>
#include <string>

#include <optional>

#include "engine/core/Math.h"
#include "engine/platform/Gamepad.h"

struct GLFWwindow;

namespace kw {

struct WindowConfig {
  int width = 1280;  // screen points
  int height = 720;
  std::string title = "Kindlewood";
  bool vsync = false;
  bool visible = true;
};

// A desktop window with an OpenGL ES 3.0 context (GLFW), current on the calling thread.
// Resizable and high-DPI aware; F11 toggles fullscreen.
class Window {
 public:
  // nullptr with `error` set when there is no display or no ES 3.0 context can be made.
  static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool closeRequested() const;
  void PollEvents();
  void SwapBuffers();
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }

  // The sizes are read when the window opens and when GLFW tells of a change (asking X for
  // them is a round trip to the server), so a frame's calls cost nothing.
  int framebufferWidth() const;
  int framebufferHeight() const;
  // Framebuffer pixels per screen point (2 on a typical high-DPI screen).
  float pixelsPerPoint() const;

  // The first connected gamepad that GLFW has a mapping for (its built-in database), as it is
  // now; in the browser, the first pad of the standard layout the page's Gamepad API shows.
  // Nothing when none is connected.
  std::optional<GamepadReading> ReadGamepad() const;

  // Called for every key press and release (GLFW key codes), after the window's own keys.
  void SetKeyHandler(std::function<void(int key, bool down)> handler) { onKey_ = std::move(handler); }
  // The mouse as a pointer: framebuffer pixels from the top-left; `phase` 0 down, 1 move, 2 up.
  void SetMouseHandler(std::function<void(Vec2 position, int phase)> handler) { onMouse_ = std::move(handler); }

 private:
  explicit Window(GLFWwindow* window) : window_(window) {}
  static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
  static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
  static void OnCursor(GLFWwindow* window, double x, double y);
  static void OnResize(GLFWwindow* window, int width, int height);
  void ReadSizes();
  Vec2 CursorPixels() const;

  GLFWwindow* window_;
  bool fullscreen_ = false;
  int framebufferWidth_ = 0, framebufferHeight_ = 0, pointsWidth_ = 0;
  int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
  std::function<void(int, bool)> onKey_;
  std::function<void(Vec2, int)> onMouse_;
  bool mouseDown_ = false;
};

}  // namespace kw
