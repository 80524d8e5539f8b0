#ifdef __EMSCRIPTEN__

#include "engine/platform/WebPage.h"

#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdlib>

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

// clang-format off: JavaScript (the preprocessor reads it: no ===, which it would split)
EM_JS(float, kw_canvas_pixels_per_css_pixel, (), {
  var canvas = Module.canvas;
  return canvas && canvas.clientWidth > 0 ? canvas.width / canvas.clientWidth : (window.devicePixelRatio || 1);
});
EM_JS(char*, kw_page_pixel_cap, (), {
  return allocateUTF8(new URLSearchParams(location.search).get('cap') || '');
});
EM_JS(void, kw_show_notice, (const char* key), {
  if (Module.kwNotice) Module.kwNotice(UTF8ToString(key));
});
EM_JS(void, kw_show_fatal, (const char* key), {
  if (Module.kwFatal) Module.kwFatal(UTF8ToString(key));
});
EM_JS(void, kw_on_page_hide, (int handler), {
  window.addEventListener('pagehide', function() { wasmTable.get(handler)(); });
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

void OnPageHide() {
  if (HiddenHandler()) HiddenHandler()();
}

const char* OnUnload(int, const void*, void*) {
  if (HiddenHandler()) HiddenHandler()();
  return nullptr;  // no "leave this page?" question
}

}  // namespace

Vec2 FitCanvasToPage(const PixelCap& cap) {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  double ratio = std::min(emscripten_get_device_pixel_ratio(), static_cast<double>(cap.pixelsPerCssPixel));
  const double area = cssWidth * cssHeight * ratio * ratio;
  if (area > cap.largestArea && area > 0) ratio *= std::sqrt(cap.largestArea / area);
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
  const float ratio = CanvasPixelsPerCssPixel();
  return {.left = css[0] * ratio, .right = css[1] * ratio, .top = css[2] * ratio, .bottom = css[3] * ratio};
}

std::string BrowserLanguage() {
  char buffer[64] = {};
  kw_read_browser_language(buffer, sizeof buffer);
  return buffer;
}

std::string PagePixelCap() {
  char* text = kw_page_pixel_cap();
  std::string cap = text;
  std::free(text);
  return cap;
}

float CanvasPixelsPerCssPixel() { return kw_canvas_pixels_per_css_pixel(); }

void ShowNotice(const char* key) { kw_show_notice(key); }

void ShowFatal(const char* key) { kw_show_fatal(key); }

void OnPageHidden(std::function<void()> hidden) {
  HiddenHandler() = std::move(hidden);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
  emscripten_set_beforeunload_callback(nullptr, &OnUnload);
  kw_on_page_hide(reinterpret_cast<int>(&OnPageHide));
}

}  // namespace kw::web

#endif  // __EMSCRIPTEN__
