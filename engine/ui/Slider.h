#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiRect.h"

namespace kw {

template <class T>
class TypeBuilder;

// A value from minValue to maxValue picked along the element's width, left to right, by the
// pointer that holds it. onValueChanged hears every change (not a value set to what it was).
// The fill element's right anchor and the handle's anchors follow the value.
class Slider : public Behaviour, public PointerDragTarget {
 public:
  static void Reflect(TypeBuilder<Slider>& t);

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  Handle<UiRect> fill;
  Handle<UiRect> handle;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  // Kept within minValue..maxValue (rounded with wholeNumbers).
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;

  void OnEnable() override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event) override;

 private:
  float Clean(float value) const;
  void Follow(Vec2 screenPoint);
  void PlaceParts();

  float value_ = 0;
  int pointer_ = 0;
};

}  // namespace kw
