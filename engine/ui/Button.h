#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/UiEvent.h"

namespace kw {

template <class T>
class TypeBuilder;

// A pressable element. A click (released over the button it went down on) calls the onClick
// listeners; onPressed and onReleased follow the pointer going down and up (a long press is
// the listener's own timing). A button that is not interactable calls none of them and draws
// its image greyed. Other behaviours on the object hear the pointer either way.
//
// A button may also be pressed by the controls of an input action (`action`, e.g. a key or a
// pad button for "PickUp"): while the button is shown, the action going down presses it and
// clicks it at once, and going up releases it, so a held key charges as a held finger does.
class Button : public Behaviour {
 public:
  static void Reflect(TypeBuilder<Button>& t);

  UiEvent<> onClick;
  UiEvent<> onPressed;
  UiEvent<> onReleased;

  bool interactable() const { return interactable_; }
  // Switching it off while pressed ends the press without a release call.
  void SetInteractable(bool interactable);
  // Held down by a pointer that went down on it.
  bool isPressed() const { return pressedBy_ != kNoPointer; }

  // Off: a click is silent, for a button whose behaviour plays its own sound (the dialogue
  // box's panel and choices), so one tap is not heard twice.
  bool playsClickSound = true;

  // The input action that presses it; "" for none.
  std::string action;

  // Multiplied with the image's colour when drawn.
  Color normalColor{1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Color tint() const;

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;
  void OnDisable() override;
  void Update() override;

 private:
  static constexpr int kNoPointer = -1000000;
  static constexpr int kActionPointer = -1000001;  // held down by the action's controls
  void Click();
  bool interactable_ = true;
  int pressedBy_ = kNoPointer;
};

}  // namespace kw
