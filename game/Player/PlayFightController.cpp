/*
 * Tracks the enemies in range, keeps one of them as the target and throws the selected weapon at
 * it. PlayFightRange feeds trigger contacts into EntityIntoRange and RemoveEntityInRange, and
 * ChangeTarget settles the new target and tells the camera. _targetNode is an iterator into
 * _entities that lives across insertions and removals, so the container must keep other iterators
 * valid, as std::list does; end() stands for no target. PlayerAttack takes its direction from the
 * target, if any, and its strength from the charge time.
 */
#include "game/Player/PlayFightController.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/Camera/CameraController.h"
#include "game/GameEntity.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageWeaponItem.h"
#include "game/Player/PlayerController.h"
#include "game/Player/PlayerHealthController.h"
#include "game/UI/UIManager.h"
#include "game/Weapon/WeaponBasic.h"
#include "game/Weapon/WeaponManager.h"

void PlayFightController::Awake() {
  _packageManager = gameObject().GetComponent<PackageManager>();
  _playerController = gameObject().GetComponent<PlayerController>();
  _playerEntity = gameObject().GetComponent<PlayerHealthController>();
}

void PlayFightController::Start() {
  UIManager* hud = UIManager::instance();
  _changeTargetButton = hud ? hud->changeTargetButton() : nullptr;
  if (!_changeTargetButton) return;
  if (auto* button = _changeTargetButton->GetComponent<kw::Button>())
    button->onClick.AddListener(*this, [this] { ChangeTarget(); });
  // Enabling ran before the button was known.
  ShowChangeTargetButton(isActiveAndEnabled());
}

// A charge left from before the controller was disabled must not count towards the next throw.
void PlayFightController::OnEnable() {
  _isCharging = false;
  _mChargingTime = 0;
  ShowChangeTargetButton(true);
}

void PlayFightController::OnDisable() { ShowChangeTargetButton(false); }

void PlayFightController::ShowChangeTargetButton(bool shown) {
  if (_changeTargetButton) _changeTargetButton->SetActive(shown);
}

void PlayFightController::Update() {
  if (kw::InputSystem::Of(world()).GetActionDown("NextTarget")) ChangeTarget();
}

void PlayFightController::EntityIntoRange(kw::Collider& other) {
  if (other.isTrigger()) return;  // an enemy's detection or strike area is not the enemy
  kw::SceneObject& body = other.bodyObject();
  if (!body.CompareTag("Enemy")) return;
  auto* entity = body.GetComponent<GameEntity>();
  if (!entity) return;
  // A body with several solid colliders can enter more than once; a second entry would make it
  // come up twice when cycling targets.
  if (std::any_of(_entities.begin(), _entities.end(), [entity](const auto& h) { return h.Refers(entity); }))
    return;
  _entities.emplace_back(entity);
  if (_targetNode == _entities.end()) {
    // The list was empty: wrapping around from the new last entry lands on it again.
    _targetNode = std::prev(_entities.end());
    ChangeTarget();
  }
}

void PlayFightController::RemoveEntityInRange(GameEntity* entity) {
  if (!entity) {
    // An entity destroyed while in range can no longer be named; drop every such entry.
    const bool targetVanished = _targetNode != _entities.end() && !*_targetNode;
    // targetVanished has to be read before this call, which resets _targetNode to end() when it
    // erases the target.
    DropVanishedEntities();
    if (targetVanished) ChangeTarget();
    return;
  }
  const auto found =
      std::find_if(_entities.begin(), _entities.end(), [entity](const auto& h) { return h.Refers(entity); });
  if (found == _entities.end()) return;
  const bool wasTarget = found == _targetNode;
  _entities.erase(found);
  if (!wasTarget) return;
  // With end() set, ChangeTarget starts over at the front: if B leaves [A, B, C] while targeted, A
  // is next, not C.
  _targetNode = _entities.end();
  ChangeTarget();
}

void PlayFightController::DropVanishedEntities() {
  for (auto it = _entities.begin(); it != _entities.end();) {
    if (*it) {
      ++it;
      continue;
    }
    // Must precede the erase, after which _targetNode would be an invalid iterator.
    if (it == _targetNode) _targetNode = _entities.end();
    it = _entities.erase(it);
  }
}

void PlayFightController::ChangeTarget() {
  DropVanishedEntities();
  CameraController* camera = CameraController::instance();
  if (_entities.empty()) {
    _targetNode = _entities.end();
    if (camera) camera->StopLookAtObject();
    return;
  }
  // Cycles in order of entry: in [A, B, C], B leads to C and C back to A. A lone entry is chosen
  // again.
  if (_targetNode == _entities.end() || std::next(_targetNode) == _entities.end())
    _targetNode = _entities.begin();
  else
    ++_targetNode;
  if (camera) camera->LookAtObject((*_targetNode)->transform());
}

GameEntity* PlayFightController::target() const {
  return _targetNode == _entities.end() ? nullptr : _targetNode->get();
}

std::vector<GameEntity*> PlayFightController::entitiesInRange() const {
  std::vector<GameEntity*> entities;
  for (const auto& h : _entities)
    if (h) entities.push_back(h.get());
  return entities;
}

kw::Vec2 PlayFightController::ThrowDirection() const {
  if (const GameEntity* aim = target()) {
    // The depth difference is dropped and the vector is not normalised here, so its length is the
    // distance to the target in the plane.
    const kw::Vec3 offset = aim->transform().position() - transform().position();
    return {offset.x, offset.y};
  }
  const bool facesLeft = _playerController && _playerController->isFlipped;
  return {facesLeft ? -1.f : 1.f, 0.f};
}

// While _isCharging is set, each call adds one frame's time. The first call after it is cleared
// throws if the charge suffices, and resets the time to 0 either way, so a short charge is not
// carried over.
void PlayFightController::PlayerAttack() {
  if (_isCharging) {
    _mChargingTime += world().time().deltaTime;
    return;
  }
  if (_currentWeapon && _mChargingTime > _currentWeapon->minChargingTime && _playerEntity) {
    const PackageWeaponItem& weaponItem = *_currentWeapon;
    WeaponManager* pool = WeaponManager::instance();
    WeaponBasic* weapon = pool ? pool->GetWeapon(weaponItem.weaponPrefab, &weaponItem) : nullptr;
    if (weapon) {
      // With maxChargingTime 1.5, a charge of 0.75 gives 0.5, and a charge of 3 is capped at 1.
      const float ratio = std::min(1.f, _mChargingTime / weaponItem.maxChargingTime);
      weapon->Throw(*_playerEntity, ThrowDirection(), ratio);
      // Using up the last piece disables this controller through the inventory controller.
      if (_packageManager && _packageManager->currentActiveItem) {
        // A copy, because the removal can replace currentActiveItem while the uid is still being
        // used.
        const std::string uid = _packageManager->currentActiveItem->uid;
        PackageLocalItemsData::instance().RemoveLocalItem(uid, 1);
      }
    }
    _isCharging = false;
  }
  _mChargingTime = 0;
}

PlayFightController* PlayFightRange::Controller() {
  // Looked up on first need and tried again while none is found.
  if (!_controller) _controller = gameObject().GetComponentInParent<PlayFightController>();
  return _controller.get();
}

void PlayFightRange::OnTriggerEnter(kw::Collider& other) {
  if (PlayFightController* controller = Controller()) controller->EntityIntoRange(other);
}

void PlayFightRange::OnTriggerExit(kw::Collider& other) {
  // The same filter as on entry. An enemy body without a GameEntity passes nullptr, which makes
  // the controller drop vanished entries.
  if (other.isTrigger() || !other.bodyObject().CompareTag("Enemy")) return;
  if (PlayFightController* controller = Controller())
    controller->RemoveEntityInRange(other.bodyObject().GetComponent<GameEntity>());
}
