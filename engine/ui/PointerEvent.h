#pragma once

#include "engine/core/Math.h"

namespace kw {

class SceneObject;

// A pointer reaching an interface element. Positions are screen pixels, y down.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position{0};
  Vec2 pressPosition{0};
  // The element whose behaviours hear the event: the top-most raycast target under the pointer
  // when it went down, or its nearest parent with a behaviour.
  SceneObject* element = nullptr;
  // The raycast target that was hit (the element itself, or a child image of it).
  SceneObject* hit = nullptr;
};

// A component that follows its pointer while it is held (joystick, slider). The interface
// calls it every frame after the press, until the pointer goes up.
class PointerDragTarget {
 public:
  virtual ~PointerDragTarget() = default;
  virtual void OnPointerDrag(const PointerEvent& event) = 0;
};

}  // namespace kw
