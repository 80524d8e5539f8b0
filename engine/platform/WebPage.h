#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

// The web page the browser build runs in (emscripten only).
namespace kw::web {

// How many pixels the game draws at most: device pixels per CSS pixel, and a largest drawing
// buffer (its area, in pixels). A phone's full device pixels cost the page several times the
// fill of a buffer the eye tells little from.
struct PixelCap {
  float pixelsPerCssPixel = 2;
  float largestArea = 1600.0f * 720.0f;
};

// The cap the page's address asks for (?cap=RATIO,AREA), or "".
std::string PagePixelCap();

// Sizes the canvas's drawing buffer to its size on the page times the device's pixel ratio,
// within `cap`; returns that size.
Vec2 FitCanvasToPage(const PixelCap& cap);

// The canvas's drawing-buffer pixels per CSS pixel (a touch at CSS x is at pixel x * this).
float CanvasPixelsPerCssPixel();

// The page's safe-area insets (notches, rounded corners: CSS env(safe-area-inset-*)) in the
// canvas's pixels.
SafeAreaInsets PageSafeArea();

// The browser's first language as the page gives it ("en-US", "zh-CN"; "" when it says none).
std::string BrowserLanguage();

// A notice of the page's own (its texts are the page's, in the browser's language), shown for
// a few seconds while the game plays on: "noStorage" (nothing will be kept), "spoiled" (some
// of the game's files are damaged).
void ShowNotice(const char* key);

// An error that stops the game, shown over it with what to do: "webgl" (the browser cannot
// draw the game), "gpu" (the drawing could not start), "data" (the game's files are damaged).
void ShowFatal(const char* key);

// `hidden` runs when the page is hidden (another tab, the phone locked, the app switcher)
// and when it is closed or reloaded (pagehide): the last moments a page can count on to keep
// what it must.
void OnPageHidden(std::function<void()> hidden);

}  // namespace kw::web
