#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace kw {

template <class T>
class TypeBuilder;

// Parts of the screen that hold no interface (notches, rounded corners), in screen pixels.
struct SafeAreaInsets {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// How a canvas turns its reference resolution into screen pixels.
enum class ScreenMatchMode {
  // Matches the screen's height (matchWidthOrHeight 1), its width (0) or a blend of both.
  MatchWidthOrHeight,
  // Matches the height on screens wider than the reference and the width on narrower ones, so
  // the whole reference resolution always fits in the safe area: a layout made for it never
  // runs off a tablet's sides nor off a tall phone's top.
  Expand,
};

// The root of a screen-space interface. Its elements are laid out in canvas units: the
// reference resolution scaled to the screen by the match mode, but never below
// minPointsPerUnit screen points per unit, so touch targets keep their physical size on small
// screens (the canvas then holds less than its reference resolution). Canvases draw and take
// pointers in ascending sorting order; a canvas below another canvas is an ordinary element of
// that one, laid out in it, unless it sets overrideSorting: it then draws and takes pointers
// with what is below it at its own sorting order among the screen's canvases (a menu that
// stays above an overlay that covers the rest of its canvas).
class Canvas : public Component {
 public:
  static void Reflect(TypeBuilder<Canvas>& t);

  Vec2 referenceResolution{1920, 1080};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 1;
  float minPointsPerUnit = 0;
  int sortingOrder = 0;
  // For a canvas below another: sortingOrder places it among the screen's canvases.
  bool overrideSorting = false;
  // Heard when a button of this canvas is clicked (a resource path; empty: none). A canvas
  // below another one without a sound of its own lets the outer one's be heard.
  std::string clickSound;

  // Screen pixels per canvas unit on a screen of this size with these insets, where a screen
  // point is `pixelsPerPoint` pixels.
  float ScaleFactor(Vec2 screenSize, const SafeAreaInsets& insets = {}, float pixelsPerPoint = 1) const;
};

}  // namespace kw
