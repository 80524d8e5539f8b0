#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "game/GameEntity.h"

namespace kw {
class CapsuleCollider;
}
class GameObjectPoolObject;
class RedFruit;

// A fruit tree. Enabled, it grows fruitNumber red fruits a frame later, each within 2 units
// of it on both axes; a picked fruit grows again in its slot delayTime seconds later while
// the tree stays active. A huge terror's strike dissolves the fruit still hanging on it and
// switches its collider off until the tree is enabled again; other hits are ignored.
class FruitTree : public GameEntity {
 public:
  static void Reflect(kw::TypeBuilder<FruitTree>& t) {
    GameEntity::Reflect(t);
    t.Field("fruitNumber", &FruitTree::fruitNumber).Field("delayTime", &FruitTree::delayTime);
  }

  FruitTree();

  bool OnHurt(GameEntity* attacker, kw::Vec2 direction, float damage) override;
  bool walks() const override { return false; }
  // The fruit of slot idx was picked: it grows again later (only while the tree is active).
  void PickUp(int idx);
  // Grows one fruit into slot idx.
  void CreateFruit(int idx);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  int fruitNumber = 5;
  float delayTime = 300;

  // The fruit last grown into each slot (nullptr: none yet). A slot keeps its fruit after
  // the fruit is picked; HangsOn tells whether it is still on this tree.
  RedFruit* fruit(int idx) const;
  bool HangsOn(int idx) const;

 private:
  kw::Routine WaitAFrame();
  kw::Routine Respawn(int idx);

  kw::Handle<GameObjectPoolObject> _objectPoolObject;
  kw::Handle<kw::CapsuleCollider> _collider;
  std::vector<kw::Handle<RedFruit>> _redFruits;
};
