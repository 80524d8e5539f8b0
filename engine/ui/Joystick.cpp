/*
 * Turns the pointer that holds an element into a vector inside the unit circle and moves a knob to
 * match. Down, drag and up events are filtered by the id in pointer_; Follow derives value_ and
 * the knob's offset from the screen point, and Release clears them. Hold sets a value with no
 * pointer, so a later press can take the stick over.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiLayout.h"

namespace kw {

namespace {

// Shortens but does not lengthen: (3, 4) becomes (0.6, 0.8), while (0.3, 0.4) stays.
Vec2 IntoUnitCircle(Vec2 v) {
  const float length = glm::length(v);
  return length > 1 ? v / length : v;
}

}  // namespace

void Joystick::Reflect(TypeBuilder<Joystick>& t) {
  t.Field("deadZone", &Joystick::deadZone).Field("base", &Joystick::base).Field("knob", &Joystick::knob);
}

SceneObject& Joystick::BaseObject() { return base ? base->gameObject() : gameObject(); }

float Joystick::BaseRadius() {
  auto place = PlaceElement(world(), BaseObject());
  if (!place) return 0;
  const Vec2 size = place->max - place->min;
  return std::min(size.x, size.y) * 0.5f;
}

void Joystick::Hold(Vec2 value) {
  value_ = IntoUnitCircle(value);
  held_ = true;
  pointer_.reset();
  PlaceKnob(value_ * BaseRadius());
}

void Joystick::Release() {
  value_ = Vec2(0);
  held_ = false;
  pointer_.reset();
  PlaceKnob(Vec2(0));
}

void Joystick::OnPointerDown(const PointerEvent& event) {
  if (pointer_) return;  // another finger has it
  pointer_ = event.pointerId;
  held_ = true;
  Follow(event.position);
}

void Joystick::OnPointerDrag(const PointerEvent& event) {
  if (pointer_ == event.pointerId) Follow(event.position);
}

void Joystick::OnPointerUp(const PointerEvent& event) {
  if (pointer_ == event.pointerId) Release();
}

// Without this a stick disabled while held would keep its value and its pointer.
void Joystick::OnDisable() { Release(); }

void Joystick::Follow(Vec2 screenPoint) {
  auto place = PlaceElement(world(), BaseObject());
  if (!place) return;
  const Vec2 size = place->max - place->min;
  const float radius = std::min(size.x, size.y) * 0.5f;
  // Guards the division by the radius below.
  if (radius <= 0) return;
  const Vec2 centre = (place->min + place->max) * 0.5f;
  const Vec2 offset = IntoUnitCircle((ScreenToLocal(*place, screenPoint) - centre) / radius);
  // The dead zone cuts the value, not the knob: at 0.15 an offset of 0.1 reads as zero, yet the
  // knob still sits at 0.1 of the radius.
  value_ = glm::length(offset) < deadZone ? Vec2(0) : offset;
  PlaceKnob(offset * radius);
}

void Joystick::PlaceKnob(Vec2 offset) {
  if (knob) knob->anchoredPosition = offset;
}

}  // namespace kw
