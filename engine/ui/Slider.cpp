/*
 * Turns a pointer's place along the element's width into a value between two ends and keeps the
 * fill and handle anchors in step. Pointer events go through Follow to SetValue, which stores the
 * value and places the parts before listeners are called, so they see the new state. OnEnable puts
 * the stored value through the same steps without notifying.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/UiLayout.h"

namespace kw {

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("interactable", &Slider::interactable)
      .Field("value", &Slider::value_)
      .Field("fill", &Slider::fill)
      .Field("handle", &Slider::handle);
}

float Slider::Clean(float value) const {
  // std::clamp needs low <= high, so the ends are ordered first; minValue may be the larger one.
  const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
  value = std::clamp(value, low, high);
  return wholeNumbers ? std::round(value) : value;
}

float Slider::normalizedValue() const {
  // Equal ends would divide by zero.
  return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetValue(float value) {
  const float cleaned = Clean(value);
  // Compared after cleaning: with wholeNumbers a drag from 3.1 to 3.4 gives 3 both times, and
  // listeners hear nothing.
  if (cleaned == value_) return;
  SetValueWithoutNotify(cleaned);
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = Clean(value);
  PlaceParts();
}

void Slider::OnEnable() { SetValueWithoutNotify(value_); }

void Slider::OnPointerDown(const PointerEvent& event) {
  if (!interactable) return;
  pointer_ = event.pointerId;
  Follow(event.position);
}

void Slider::OnPointerDrag(const PointerEvent& event) {
  if (interactable && event.pointerId == pointer_) Follow(event.position);
}

void Slider::Follow(Vec2 screenPoint) {
  auto place = PlaceElement(world(), gameObject());
  if (!place || place->max.x <= place->min.x) return;
  // A pointer past either end of the element keeps that end's value.
  const float t = std::clamp((ScreenToLocal(*place, screenPoint).x - place->min.x) / (place->max.x - place->min.x), 0.0f, 1.0f);
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::PlaceParts() {
  const float t = normalizedValue();
  if (fill) fill->anchorMax.x = t;
  if (handle) handle->anchorMin.x = handle->anchorMax.x = t;
}

}  // namespace kw
