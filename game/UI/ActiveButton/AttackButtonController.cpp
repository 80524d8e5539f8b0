/*
 * Passes the button's press and release on to PlayFightController as the start and end of
 * charging, and reads the charge back every frame to fill the image. The button keeps no charge of
 * its own, so a press that the controller turns down during a dialogue starts no charge here
 * either.
 */
#include "game/UI/ActiveButton/AttackButtonController.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/Package/PackageWeaponItem.h"
#include "game/Player/PlayFightController.h"

void AttackButtonController::Awake() {
  _playFightController = world().FindObjectOfType<PlayFightController>();
  if (kw::Transform* fill = transform().childCount() > 0 ? transform().GetChild(0) : nullptr)
    _image = fill->gameObject().GetComponent<kw::Image>();
  if (auto* button = gameObject().GetComponent<kw::Button>()) {
    button->onPressed.AddListener(*this, [this] { Press(); });
    button->onReleased.AddListener(*this, [this] { Release(); });
  }
}

// Retries the search on each call until a controller is found, so callers go through here and not
// through the handle.
PlayFightController* AttackButtonController::FightController() {
  // The HUD may come to life before the player.
  if (!_playFightController) _playFightController = world().FindObjectOfType<PlayFightController>();
  return _playFightController.get();
}

void AttackButtonController::Press() {
  if (PlayFightController* fight = FightController()) fight->Charging(true);
}

void AttackButtonController::Release() {
  if (PlayFightController* fight = FightController()) fight->Charging(false);
  if (_image) _image->SetFillAmount(0);
}

void AttackButtonController::Update() {
  PlayFightController* fight = FightController();
  const PackageWeaponItem* weapon = fight ? fight->currentWeapon() : nullptr;
  // The check on maxChargingTime prevents a division by zero; 1.5 s of a 3 s maximum fills half
  // the image.
  if (_image && weapon && weapon->maxChargingTime > 0)
    _image->SetFillAmount(fight->chargingTime() / weapon->maxChargingTime);
}
