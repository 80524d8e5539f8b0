/*
 * Offers the player a talk button while they are near the traveler and no enemy is. The trigger
 * callbacks keep a flag for the player and a list of enemies in range, and both end in Check,
 * which derives _isHiding and the button's visibility from them. Hits change nothing.
 */
#include "game/Entity/Traveler/TravelerController.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/Dialogue/dialog.h"
#include "game/Enemy/EnemyBasic.h"
#include "game/UI/UIManager.h"

void TravelerController::Awake() {
  GameEntity::Awake();
  _dialog = gameObject().GetComponent<dialog>();
}

void TravelerController::Start() {
  UIManager* hud = UIManager::instance();
  // Tested before idx is used to pick a button; on failure the handle stays empty and Check skips
  // the button.
  if (!hud || idx < 0 || idx >= UIManager::kInteractiveButtonCount) return;
  _interactiveButton = hud->interactiveButtonTransform()[idx];
  if (kw::SceneObject* button = _interactiveButton.get())
    if (auto* click = button->GetComponent<kw::Button>())
      click->onClick.AddListener(*this, [this] { ShowDialog(); });
}

bool TravelerController::OnHurt(GameEntity* /*attacker*/, kw::Vec2 /*direction*/, float /*damage*/) {
  return true;
}

void TravelerController::OnTriggerEnter(kw::Collider& other) {
  if (other.gameObject().CompareTag("Player")) _isPlayerInRange = true;
  // Enemies are looked up on the body's object, so a collider on a child object still leads to its
  // EnemyBasic.
  kw::SceneObject& body = other.bodyObject();
  if (body.CompareTag("Enemy"))
    if (EnemyBasic* enemy = body.GetComponent<EnemyBasic>()) {
      _enemyInRange.emplace_back(enemy);
      _isHiding = true;
    }
  Check();
}

void TravelerController::OnTriggerExit(kw::Collider& other) {
  if (other.gameObject().CompareTag("Player")) _isPlayerInRange = false;
  kw::SceneObject& body = other.bodyObject();
  if (body.CompareTag("Enemy")) {
    const EnemyBasic* enemy = body.GetComponent<EnemyBasic>();
    auto it = std::find_if(_enemyInRange.begin(), _enemyInRange.end(),
                           [enemy](const kw::Handle<EnemyBasic>& e) { return e.get() == enemy; });
    // Removes one entry only. An enemy that entered with two colliders is listed twice and counts
    // as near until both have left.
    if (it != _enemyInRange.end()) _enemyInRange.erase(it);
  }
  Check();
}

void TravelerController::Check() {
  // An enemy destroyed inside the area never says it left.
  std::erase_if(_enemyInRange, [](const kw::Handle<EnemyBasic>& e) { return !e; });
  // Recomputed from the list each time: with two enemies near, one leaving keeps the button
  // hidden, and the second leaving shows it if the player is still there.
  _isHiding = !_enemyInRange.empty();
  if (kw::SceneObject* button = _interactiveButton.get()) button->SetActive(!_isHiding && _isPlayerInRange);
}
