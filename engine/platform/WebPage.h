#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

// The web page the browser build runs in (emscripten only).
namespace kw::web {

// Sizes the canvas's drawing buffer to its size on the page times the device's pixel ratio,
// so the game draws at the screen's own pixels; returns that size.
Vec2 FitCanvasToPage();

// The page's safe-area insets (notches, rounded corners: CSS env(safe-area-inset-*)) in the
// canvas's pixels.
SafeAreaInsets PageSafeArea();

// The browser's first language as the page gives it ("en-US", "zh-CN"; "" when it says none).
std::string BrowserLanguage();

// `hidden` runs when the page is hidden (another tab, the phone locked, the app switcher)
// and when it is closed: the last moment a page can count on to keep what it must.
void OnPageHidden(std::function<void()> hidden);

}  // namespace kw::web
