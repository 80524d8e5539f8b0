#ifdef __EMSCRIPTEN__

#include "engine/platform/WebPage.h"

#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>

namespace kw::web {

namespace {

// The insets in CSS pixels, read from an element whose padding is env(safe-area-inset-*).
// clang-format off: JavaScript (the preprocessor reads it: no ===, which it would split)
EM_JS(void, kw_read_safe_area, (float* out), {
  var probe = document.getElementById('safe-area');
  if (!probe) {
    probe = document.createElement('div');
    probe.id = 'safe-area';
    probe.style.cssText =
        'position:fixed;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
  }
  var style = getComputedStyle(probe);
  HEAPF32[(out >> 2) + 0] = parseFloat(style.paddingLeft) || 0;
  HEAPF32[(out >> 2) + 1] = parseFloat(style.paddingRight) || 0;
  HEAPF32[(out >> 2) + 2] = parseFloat(style.paddingTop) || 0;
  HEAPF32[(out >> 2) + 3] = parseFloat(style.paddingBottom) || 0;
});
// clang-format on

// GLFW's own resize asks for fullscreen when the size is the screen's, which the browser
// refuses outside a gesture; the canvas is sized below it, and GLFW hears of it.
// clang-format off: JavaScript (the preprocessor reads it: no ===, which it would split)
EM_JS(void, kw_set_canvas_size, (int width, int height), {
  Browser.setCanvasSize(width, height);
});
// clang-format on

// The browser's first language ("en-US"), as ASCII (anything else becomes '?').
// clang-format off: JavaScript (the preprocessor reads it: no ===, which it would split)
EM_JS(void, kw_read_browser_language, (char* out, int size), {
  var lang = (navigator.languages && navigator.languages[0]) || navigator.language || '';
  var n = Math.min(lang.length, size - 1);
  for (var i = 0; i < n; i++) {
    var c = lang.charCodeAt(i);
    HEAPU8[out + i] = c < 128 ? c : 63;
  }
  HEAPU8[out + n] = 0;
});
// clang-format on

std::function<void()>& HiddenHandler() {
  static std::function<void()> handler;
  return handler;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (event->hidden && HiddenHandler()) HiddenHandler()();
  return EM_FALSE;
}

const char* OnUnload(int, const void*, void*) {
  if (HiddenHandler()) HiddenHandler()();
  return nullptr;  // no "leave this page?" question
}

}  // namespace

Vec2 FitCanvasToPage() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  int currentWidth = 0, currentHeight = 0;
  GLFWwindow* window = glfwGetCurrentContext();
  if (window) {
    glfwGetFramebufferSize(window, &currentWidth, &currentHeight);
    if (currentWidth != width || currentHeight != height) kw_set_canvas_size(width, height);
  }
  return Vec2(static_cast<float>(width), static_cast<float>(height));
}

SafeAreaInsets PageSafeArea() {
  float css[4] = {0, 0, 0, 0};
  kw_read_safe_area(css);
  const float ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
  return {.left = css[0] * ratio, .right = css[1] * ratio, .top = css[2] * ratio, .bottom = css[3] * ratio};
}

std::string BrowserLanguage() {
  char buffer[64] = {};
  kw_read_browser_language(buffer, sizeof buffer);
  return buffer;
}

void OnPageHidden(std::function<void()> hidden) {
  HiddenHandler() = std::move(hidden);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
  emscripten_set_beforeunload_callback(nullptr, &OnUnload);
}

}  // namespace kw::web

#endif  // __EMSCRIPTEN__
