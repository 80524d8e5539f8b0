#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "game/DroppedItem/DroppedItemController.h"

class GameEntity;
class PackageWeaponItem;

// A thrown weapon: a dropped item that flies straight at a speed set by the charge, lands
// when its flight time is over, or hits the first entity on its way (never its thrower).
// The kinds differ in what they do on landing and on a hit.
class WeaponBasic : public DroppedItemController {
 public:
  template <class T>
  static void Reflect(kw::TypeBuilder<T>& t) {
    DroppedItemController::Reflect(t);
    t.Field("throwSound", &WeaponBasic::throwSound).Field("hitSound", &WeaponBasic::hitSound);
  }

  // False dissolves the weapon where it landed.
  virtual bool OnHittingGround() { return true; }
  // False dissolves the weapon after the hit; true leaves it where it is.
  virtual bool OnHittingEntity(GameEntity& /*entity*/) { return false; }

  // Enables the weapon at the thrower's position and sends it along `direction`;
  // `chargingTime` is the charge ratio, 0 to 1.
  void Throw(GameEntity& parent, kw::Vec2 direction, float chargingTime);
  void StopFlying();

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(kw::Collider& other) override;

  // The record of this weapon's kind; set by the weapon pool when the object is made.
  const PackageWeaponItem* weaponItem = nullptr;
  // Heard as it leaves the hand (lower for a full charge) and where it strikes an entity.
  std::string throwSound = "Audio/Throw";
  std::string hitSound = "Audio/Hit";

  bool isFlying() const { return _isFlying; }
  GameEntity* thrower() const { return _parent.get(); }
  kw::Vec2 initialVelocity() const { return _initialVelocity; }

 protected:
  // Makes the entity's child "WeaponPool" the weapon's parent and holds the weapon still
  // there. False when the entity has no such child.
  bool StickInto(GameEntity& entity);

 private:
  // The entity a collider stands for: the one owning the body of a solid collider.
  static GameEntity* EntityOf(const kw::Collider& collider);
  void HitEntity(GameEntity& entity);
  void Land();
  // The nearest entity the coming step would carry the weapon through, so a fast weapon
  // cannot skip over a target between two steps; moves the weapon to where it touches it.
  GameEntity* SweepForEntity(kw::Vec2 step);

  kw::Handle<GameEntity> _parent;
  float _mFlyingTime = 0;
  float _chargingTime = 0;
  kw::Vec2 _initialVelocity{0};
  bool _isFlying = false;
  float _groundDamping = 0;
};
