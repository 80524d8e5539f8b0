/*
 * Turns pointer events and an optional input action into press, release and click calls, with one
 * press held at a time. pressedBy_ records the holder: a pointer's id, kActionPointer for the
 * action or kNoPointer. Pointer clicks and action presses both end in Click(), which starts the
 * sound before it calls the listeners.
 */
#include "engine/ui/Button.h"

#include "engine/audio/AudioSystem.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvent.h"

namespace kw {

namespace {

// The click sound of the nearest canvas above (or on) the object that names one.
std::string ClickSoundOf(SceneObject& object) {
  // A canvas with an empty clickSound is passed over and the search goes on upward.
  for (Transform* t = &object.transform(); t; t = t->parent())
    if (const Canvas* canvas = t->gameObject().GetComponent<Canvas>(); canvas && !canvas->clickSound.empty())
      return canvas->clickSound;
  return {};
}

}  // namespace

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable_)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("playsClickSound", &Button::playsClickSound)
      .Field("action", &Button::action);
}

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  // With the holder forgotten, the later pointer or action release no longer matches, so
  // onReleased is not called.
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
  // Cleared before the listeners run, so isPressed() is already false inside them.
  pressedBy_ = kNoPointer;
  if (interactable_) onReleased.Invoke();
}

void Button::OnPointerClick(const PointerEvent& event) {
  (void)event;
  Click();
}

void Button::Click() {
  if (!interactable_) return;
  if (const std::string sound = playsClickSound ? ClickSoundOf(gameObject()) : std::string(); !sound.empty())
    AudioSystem::Of(world()).PlayClip(sound, {}, "a button's click");
  onClick.Invoke();
}

void Button::OnDisable() { pressedBy_ = kNoPointer; }

void Button::Update() {
  if (action.empty()) return;
  const InputState& input = InputSystem::Of(world());
  if (input.GetActionDown(action) && interactable_ && !isPressed()) {
    pressedBy_ = kActionPointer;
    onPressed.Invoke();
    Click();
  }
  // Tested after the press, so an action going down and up within one update still gets its
  // release. A press held by a pointer is left alone.
  if (input.GetActionUp(action) && pressedBy_ == kActionPointer) {
    pressedBy_ = kNoPointer;
    if (interactable_) onReleased.Invoke();
  }
}

}  // namespace kw
