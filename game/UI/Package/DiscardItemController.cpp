/*
 * Pressed and Released only switch the hold on and off; Update counts the time, fills the image
 * and discards once the hold exceeds longPushTime.
 */
#include "game/UI/Package/DiscardItemController.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/Player/PackageManager.h"

void DiscardItemController::Awake() {
  _packageManager = world().FindObjectOfType<PackageManager>();
  if (kw::Transform* fill = transform().Find("WhiteFill")) _fill = fill->gameObject().GetComponent<kw::Image>();
  if (auto* button = gameObject().GetComponent<kw::Button>()) {
    button->onPressed.AddListener(*this, [this] { Pressed(); });
    button->onReleased.AddListener(*this, [this] { Released(); });
  }
}

void DiscardItemController::Pressed() {
  if (!_packageManager) _packageManager = world().FindObjectOfType<PackageManager>();
  // Without an active item no hold begins, so the fill stays empty.
  if (!_packageManager || !_packageManager->currentActiveItem) return;
  _isPushing = true;
  _pushTime = 0;
}

void DiscardItemController::Released() { _isPushing = false; }

void DiscardItemController::Update() {
  if (_fill) _fill->SetFillAmount(_pushTime / longPushTime);
  // Clearing the time before the test below means that a button let go early never discards.
  if (_isPushing)
    _pushTime += world().time().deltaTime;
  else
    _pushTime = 0;
  if (_pushTime > longPushTime) {
    if (_packageManager) _packageManager->DiscardItem();
    // Ends the hold, so one long press discards once and the next discard needs a new press.
    _isPushing = false;
  }
}
