#pragma once

#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiRect.h"

namespace kw {

template <class T>
class TypeBuilder;

// An on-screen stick. The finger that goes down on it owns it until it goes up (other fingers
// do not move it); the knob follows the finger within the base's radius, and the value is
// the knob's offset over that radius: -1..1 on each axis, y up, inside the unit circle.
// Within the dead zone (a fraction of the radius) the value is zero. Released, it goes back
// to the centre. The base is the `base` element (its own element when not set) and the knob
// the `knob` element, a child of the base anchored at its centre.
class Joystick : public Behaviour, public PointerDragTarget {
 public:
  static void Reflect(TypeBuilder<Joystick>& t);

  static constexpr float kDefaultDeadZone = 0.15f;
  float deadZone = kDefaultDeadZone;
  Handle<UiRect> base;
  Handle<UiRect> knob;

  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  Vec2 value() const { return value_; }
  bool isHeld() const { return held_; }
  // The finger holding it; nothing while free or held by Hold().
  std::optional<int> pointerId() const { return pointer_; }

  // Holds the stick at `value` (cut to the unit circle) as a finger would; for scripted runs.
  void Hold(Vec2 value);
  // Lets go: back to the centre.
  void Release();

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnDisable() override;

 private:
  void Follow(Vec2 screenPoint);
  // The knob's offset for a value, in the base's units.
  void PlaceKnob(Vec2 offset);
  float BaseRadius();
  SceneObject& BaseObject();

  Vec2 value_{0};
  bool held_ = false;
  std::optional<int> pointer_;
};

}  // namespace kw
