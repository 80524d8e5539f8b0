#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace kw {

template <class T>
class TypeBuilder;

// The root of a screen-space interface. Its elements are laid out in canvas units: the
// reference resolution scaled to the screen, matching the screen's height (matchWidthOrHeight
// 1), its width (0) or a blend of both. Canvases draw and take pointers in ascending sorting
// order; a canvas below another canvas is an ordinary element of that one.
class Canvas : public Component {
 public:
  static void Reflect(TypeBuilder<Canvas>& t);

  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 1;
  int sortingOrder = 0;
  // Heard when a button of this canvas is clicked (a resource path; empty: none). A canvas
  // below another one without a sound of its own lets the outer one's be heard.
  std::string clickSound;

  // Screen pixels per canvas unit on a screen of this size.
  float ScaleFactor(Vec2 screenSize) const;
};

// Parts of the screen that hold no interface (notches, rounded corners), in screen pixels.
struct SafeAreaInsets {
  float left = 0, right = 0, top = 0, bottom = 0;
};

}  // namespace kw
