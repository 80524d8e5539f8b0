#include "engine/platform/Window.h"

#include <GLFW/glfw3.h>

#include <optional>

#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <thread>
#endif

#include "engine/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebInput.h"
#include "engine/platform/WebPage.h"
#endif

namespace kw {

namespace {

// Raised only once a window exists, so a failed Open leaves it unchanged and can tell from it
// whether GLFW is still in use.
int openWindows = 0;
std::string lastGlfwError;

// Copies the text, since GLFW's string may not outlive the callback; Open puts the last one into
// its error message.
void OnGlfwError(int, const char* description) { lastGlfwError = description; }

GLFWwindow* TryCreate(const WindowConfig& config, int contextApi) {
  // Hints stay set between window creations, so each attempt starts again from the defaults.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, contextApi);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
#ifdef GLFW_SCALE_TO_MONITOR  // not in the browser's GLFW
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
#endif
  glfwWindowHint(GLFW_VISIBLE, config.visible ? GLFW_TRUE : GLFW_FALSE);
  return glfwCreateWindow(config.width, config.height, config.title.c_str(), nullptr, nullptr);
}

#ifndef __EMSCRIPTEN__
// Loading the GL driver (and the compiler it links) is the longest part of opening the first
// window, and GLFW starts it only once it has connected to the window system. Meanwhile a
// thread brings the driver in by starting EGL on a display of its own that needs no window
// system, and ends that display again; the window's display then finds the driver loaded. It
// touches nothing of GLFW's. Its handle on libEGL stays open, so the driver stays in memory.
class DriverPreload {
 public:
  DriverPreload() : thread_(&DriverPreload::Run) {}
  // A std::thread destroyed while joinable ends the program, so the destructor waits for Run to
  // finish.
  ~DriverPreload() { thread_.join(); }
  DriverPreload(const DriverPreload&) = delete;
  DriverPreload& operator=(const DriverPreload&) = delete;

 private:
  static void Run() {
    // Looked up at run time: without the library or one of the functions below, the preload just
    // ends and the window opens without it.
    void* egl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!egl) return;
    const auto getDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYPROC>(dlsym(egl, "eglGetPlatformDisplay"));
    const auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(dlsym(egl, "eglInitialize"));
    const auto terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(dlsym(egl, "eglTerminate"));
    if (!getDisplay || !initialize || !terminate) return;
    const EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display != EGL_NO_DISPLAY && initialize(display, &major, &minor)) terminate(display);
  }

  std::thread thread_;
};
#endif

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
#ifndef __EMSCRIPTEN__
  std::optional<DriverPreload> preload;
  if (openWindows == 0) preload.emplace();
#endif
  glfwSetErrorCallback(OnGlfwError);
  if (openWindows == 0 && !glfwInit()) {
    error = "no window system (" + lastGlfwError + ")";
    return nullptr;
  }
  // EGL first: Mesa on Xvfb gives ES contexts through it; the native API otherwise.
  GLFWwindow* handle = TryCreate(config, GLFW_EGL_CONTEXT_API);
  if (!handle) handle = TryCreate(config, GLFW_NATIVE_CONTEXT_API);
  if (!handle) {
    error = "no OpenGL ES 3.0 window (" + lastGlfwError + ")";
    if (openWindows == 0) glfwTerminate();
    return nullptr;
  }
  ++openWindows;
  glfwMakeContextCurrent(handle);
  glfwSwapInterval(config.vsync ? 1 : 0);
  std::unique_ptr<Window> window(new Window(handle));
  glfwSetWindowUserPointer(handle, window.get());
  glfwSetKeyCallback(handle, &Window::OnKey);
  glfwSetMouseButtonCallback(handle, &Window::OnMouseButton);
  glfwSetCursorPosCallback(handle, &Window::OnCursor);
  glfwSetFramebufferSizeCallback(handle, &Window::OnResize);
  glfwSetWindowSizeCallback(handle, &Window::OnResize);
  window->ReadSizes();
  return window;
}

Window::~Window() {
  glfwDestroyWindow(window_);
  if (--openWindows == 0) glfwTerminate();
}

bool Window::closeRequested() const { return glfwWindowShouldClose(window_); }
void Window::PollEvents() { glfwPollEvents(); }
void Window::SwapBuffers() { glfwSwapBuffers(window_); }

void Window::ReadSizes() {
  glfwGetFramebufferSize(window_, &framebufferWidth_, &framebufferHeight_);
  int h = 0;
  glfwGetWindowSize(window_, &pointsWidth_, &h);
}

void Window::OnResize(GLFWwindow* handle, int, int) {
  static_cast<Window*>(glfwGetWindowUserPointer(handle))->ReadSizes();
}

#ifdef __EMSCRIPTEN__
// The page resizes the canvas itself, which GLFW does not always tell of; asking costs no
// round trip there.
int Window::framebufferWidth() const {
  int w = 0, h = 0;
  glfwGetFramebufferSize(window_, &w, &h);
  return w;
}
int Window::framebufferHeight() const {
  int w = 0, h = 0;
  glfwGetFramebufferSize(window_, &w, &h);
  return h;
}
// A point is a CSS pixel; the page sizes the drawing buffer itself (within its pixel cap).
float Window::pixelsPerPoint() const { return web::CanvasPixelsPerCssPixel(); }
#else
int Window::framebufferWidth() const { return framebufferWidth_; }
int Window::framebufferHeight() const { return framebufferHeight_; }
float Window::pixelsPerPoint() const {
  return pointsWidth_ > 0 ? static_cast<float>(framebufferWidth_) / static_cast<float>(pointsWidth_) : 1.0f;
}
#endif

void Window::ToggleFullscreen() {
  if (fullscreen_) {
    glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedW_, windowedH_, 0);
  } else {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    // Without a monitor or mode the window stays as it is, and so does the flag.
    if (!mode) return;
    // Read before the switch, as afterwards GLFW would report the fullscreen place and size.
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedW_, &windowedH_);
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  }
  fullscreen_ = !fullscreen_;
}

std::optional<GamepadReading> Window::ReadGamepad() const {
#ifdef __EMSCRIPTEN__
  return web::ReadGamepad();
#else
  for (int pad = GLFW_JOYSTICK_1; pad <= GLFW_JOYSTICK_LAST; ++pad) {
    GLFWgamepadstate state;
    if (!glfwJoystickIsGamepad(pad) || !glfwGetGamepadState(pad, &state)) continue;
    GamepadReading reading;
    // GLFW's buttons come in PadButton's order, A to the d-pad's left.
    for (int b = 0; b <= GLFW_GAMEPAD_BUTTON_LAST; ++b) reading.buttons[b] = state.buttons[b] == GLFW_PRESS;
    constexpr float kTriggerPressed = 0.0f;  // half way: a trigger's axis runs from -1 (free) to 1
    reading.buttons[static_cast<int>(PadButton::LeftTrigger)] = state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] > kTriggerPressed;
    reading.buttons[static_cast<int>(PadButton::RightTrigger)] =
        state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] > kTriggerPressed;
    reading.stick = Vec2(state.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
    return reading;
  }
  return std::nullopt;
#endif
}

void Window::OnKey(GLFWwindow* handle, int key, int, int action, int) {
  auto* window = static_cast<Window*>(glfwGetWindowUserPointer(handle));
  // Key repeats are dropped, so a held key gives one press and one release. F11 toggles fullscreen
  // and still reaches the handler.
  if (!window || action == GLFW_REPEAT) return;
  const bool down = action == GLFW_PRESS;
  if (down && key == GLFW_KEY_F11) window->ToggleFullscreen();
  if (window->onKey_) window->onKey_(key, down);
}

Vec2 Window::CursorPixels() const {
  double x = 0, y = 0;
  glfwGetCursorPos(window_, &x, &y);
  // GLFW gives the cursor in screen points: (100, 50) at 2 pixels per point becomes (200, 100).
  return Vec2(static_cast<float>(x), static_cast<float>(y)) * pixelsPerPoint();
}

void Window::OnMouseButton(GLFWwindow* handle, int button, int action, int) {
  auto* window = static_cast<Window*>(glfwGetWindowUserPointer(handle));
  if (!window || button != GLFW_MOUSE_BUTTON_LEFT || !window->onMouse_) return;
  window->mouseDown_ = action == GLFW_PRESS;
  window->onMouse_(window->CursorPixels(), window->mouseDown_ ? 0 : 2);
}

void Window::OnCursor(GLFWwindow* handle, double, double) {
  auto* window = static_cast<Window*>(glfwGetWindowUserPointer(handle));
  // Moves are passed on only while the left button is held; hovering reports nothing.
  if (window && window->mouseDown_ && window->onMouse_) window->onMouse_(window->CursorPixels(), 1);
}

}  // namespace kw
