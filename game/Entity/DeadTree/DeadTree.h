#pragma once

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "game/GameEntity.h"

namespace kw {
class CapsuleCollider;
}
class GameObjectPoolObject;

// A dead tree. Only a huge terror's strike counts, and only the first: the tree's collider
// goes off, and a second later droppedItemCount pieces of wood fly out around it. Hits never
// move it.
class DeadTree : public GameEntity {
 public:
  static void Reflect(kw::TypeBuilder<DeadTree>& t) {
    GameEntity::Reflect(t);
    t.Field("droppedItemCount", &DeadTree::droppedItemCount);
  }

  bool OnHurt(GameEntity* attacker, kw::Vec2 direction, float damage) override;
  bool walks() const override { return false; }

  void Awake() override;
  void OnDisable() override;

  int droppedItemCount = 5;

  bool isHurt() const { return _isHurt; }

 private:
  kw::Routine SummonWood();

  kw::Handle<kw::CapsuleCollider> _collider;
  kw::Handle<GameObjectPoolObject> _objectPoolObject;
  bool _isHurt = false;
};
