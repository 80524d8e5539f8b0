#pragma once

#include <list>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/dialogue/DialogueBox.h"
#include "engine/scene/World.h"
#include "game/Player/PackageManager.h"

namespace kw {
class Collider;
class SceneObject;
}  // namespace kw
class GameEntity;
class PlayerController;
class PlayerHealthController;

// The player's fighting: the enemies in range in order of arrival, one of them the target
// that the camera frames, and the charge-and-throw of the weapon in hand. A throw happens in
// the first physics step after the charge ends, if it lasted longer than the weapon's
// minChargingTime; it flies at the target, or straight ahead without one.
class PlayFightController : public PlayFightControl {
 public:
  // Read by the state dump.
  static void Reflect(kw::TypeBuilder<PlayFightController>& t) {
    t.Field("_isCharging", &PlayFightController::_isCharging)
        .Field("_mChargingTime", &PlayFightController::_mChargingTime);
  }

  void SetWeapon(const PackageWeaponItem* weapon) override { _currentWeapon = weapon; }
  // While a dialogue is open no charge begins.
  void Charging(bool sign) {
    if (!sign || !kw::IsDialogueOpen(world())) _isCharging = sign;
  }
  // The next enemy in range becomes the target, after the last one the first.
  void ChangeTarget();
  // An enemy collider came into the range; anything not tagged "Enemy", and trigger areas,
  // are ignored.
  void EntityIntoRange(kw::Collider& other);
  // Also for an entity that no longer exists (nullptr): its entry goes.
  void RemoveEntityInRange(GameEntity* entity);
  // One physics step of charging, or the throw once the charge is over.
  void PlayerAttack();

  bool isCharging() const { return _isCharging; }
  float chargingTime() const { return _mChargingTime; }
  const PackageWeaponItem* currentWeapon() const { return _currentWeapon; }
  // nullptr when no enemy is in range.
  GameEntity* target() const;
  std::vector<GameEntity*> entitiesInRange() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override { PlayerAttack(); }

 private:
  using EntityList = std::list<kw::Handle<GameEntity>>;

  kw::Vec2 ThrowDirection() const;
  void ShowChangeTargetButton(bool shown);
  // Entries whose entity no longer exists; the target among them leaves no target.
  void DropVanishedEntities();

  kw::Handle<PackageManager> _packageManager;
  const PackageWeaponItem* _currentWeapon = nullptr;
  kw::Handle<PlayerController> _playerController;
  kw::Handle<PlayerHealthController> _playerEntity;
  bool _isCharging = false;
  float _mChargingTime = 0;
  EntityList _entities;
  // _entities.end() while there is no target.
  EntityList::iterator _targetNode = _entities.end();
  kw::Handle<kw::SceneObject> _changeTargetButton;
};

// The player's fight range, on the child holding the range's trigger area: reports enemies
// coming and going to the PlayFightController above it, also while that one is disabled,
// so the list of enemies in range is always up to date.
class PlayFightRange : public kw::Behaviour {
 public:
  void OnTriggerEnter(kw::Collider& other) override;
  void OnTriggerExit(kw::Collider& other) override;

 private:
  PlayFightController* Controller();

  kw::Handle<PlayFightController> _controller;
};
