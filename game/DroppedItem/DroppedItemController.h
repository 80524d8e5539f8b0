#pragma once

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/TweenHandle.h"
#include "game/DroppedItem/PickUpRange.h"

namespace kw {
class Body;
class CircleCollider;
class SpriteRenderer;
}  // namespace kw
class GameObjectPoolObject;
class PackageTableItem;

// An item lying in the world. The player picks it up through the pick-up range; it then
// enters the package at once, flies to the player and goes back to its pool. Base of the
// thrown weapons and the fruit on trees; the living wood carries one too.
class DroppedItemController : public kw::Behaviour {
 public:
  // Editor fields, shared with the derived kinds.
  template <class T>
  static void Reflect(kw::TypeBuilder<T>& t) {
    t.Field("tableItemId", &DroppedItemController::tableItemId)
        .Field("moveSpeed", &DroppedItemController::moveSpeed)
        .Field("isCanPickUp", &DroppedItemController::isCanPickUp)
        .Field("isShotOnEnable", &DroppedItemController::isShotOnEnable);
  }

  DroppedItemController();

  // Run at a successful pick-up, before the item enters the package.
  virtual void OnPickUp() {}

  // Into the package if there is room (fewer than 8 entries, or a stacking kind already
  // held), then off to the player; gone 1 s later or on arrival within 0.5.
  void PickUp();
  // Dissolves for 1.5 s where it lies, then back to the pool; the player does not get it.
  // Nothing happens to an item that is inactive, in its pool or flying to the player.
  void DestroyItem();
  // Out of the pick-up range and back to the pool (which disables it).
  void PickUpInternal();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnTriggerStay(kw::Collider& other) override;
  void OnTriggerExit(kw::Collider& other) override;

  // The item this object is; set by the spawner, a derived kind or (through tableItemId)
  // the object template.
  const PackageTableItem* tableItem = nullptr;
  // The record the template gives the item on creation when nothing has set one; -1: none.
  int tableItemId = -1;
  float moveSpeed = 1;  // factor of the flight to the player (1: 20 units per second)
  bool isCanPickUp = true;
  bool isShotOnEnable = true;

  bool isMovingToPlayer() const { return _isMovingToPlayer; }
  // Dissolving after DestroyItem (eaten, run over): it is as good as gone.
  bool isDissolving() const { return _dissolve.IsActive(); }
  bool isInPickUpRange() const { return _isInPickUpRange; }

 protected:
  kw::Handle<kw::Body> _rigidbody2D;
  kw::Handle<kw::SpriteRenderer> _spriteRenderer;
  kw::Handle<PickUpRange> _player;
  kw::Handle<GameObjectPoolObject> _objectPoolObject;
  kw::Handle<kw::CircleCollider> _collider2D;
  bool _isMovingToPlayer = false;
  bool _isInPickUpRange = false;
  int _materialId;

 private:
  // The player's range; looked up again when the one found on creation is gone.
  PickUpRange* Player();
  void LeaveRange();
  kw::Routine ReturnAfterFlight();

  kw::TweenHandle _dissolve;
};
