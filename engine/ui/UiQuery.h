#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace kw {

class World;
class SceneObject;

// A rectangle on the screen in pixels, x to the right and y down from the top-left corner.
struct ScreenRect {
  Vec2 min{0};
  Vec2 max{0};
  Vec2 center() const { return (min + max) * 0.5f; }
};

// Where an interface element is on the screen, or nothing when the object is not an element
// of an active canvas. Works headless (the canvas then uses its reference resolution).
std::optional<ScreenRect> ScreenRectOf(World& world, const SceneObject& element);

}  // namespace kw
