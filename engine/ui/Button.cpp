#include "engine/ui/Button.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/PointerEvent.h"

namespace kw {

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable_)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor);
}

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (!interactable_) pressedBy_ = kNoPointer;
}

Color Button::tint() const {
  if (!interactable_) return disabledColor;
  return isPressed() ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEvent& event) {
  if (!interactable_ || isPressed()) return;
  pressedBy_ = event.pointerId;
  onPressed.Invoke();
}

void Button::OnPointerUp(const PointerEvent& event) {
  if (event.pointerId != pressedBy_) return;
  pressedBy_ = kNoPointer;
  if (interactable_) onReleased.Invoke();
}

void Button::OnPointerClick(const PointerEvent& event) {
  (void)event;
  if (interactable_) onClick.Invoke();
}

void Button::OnDisable() { pressedBy_ = kNoPointer; }

}  // namespace kw
