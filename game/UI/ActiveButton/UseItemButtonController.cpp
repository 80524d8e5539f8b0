/*
 * Turns a click on this object's button into PackageManager::UseItem.
 */
#include "game/UI/ActiveButton/UseItemButtonController.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/Player/PackageManager.h"

void UseItemButtonController::Awake() {
  _packageManager = world().FindObjectOfType<PackageManager>();
  if (auto* button = gameObject().GetComponent<kw::Button>())
    button->onClick.AddListener(*this, [this] {
      // The manager may not have existed yet at Awake, so the search is repeated at the click.
      if (!_packageManager) _packageManager = world().FindObjectOfType<PackageManager>();
      if (_packageManager) _packageManager->UseItem();
    });
}
