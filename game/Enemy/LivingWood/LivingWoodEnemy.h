#pragma once

#include <list>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "game/Enemy/EnemyBasic.h"

namespace kw {
class Animator;
class Collider;
class Light2D;
}  // namespace kw
class DroppedItemController;
class PlayFightController;

namespace LivingWoodBehaviour {
// One loose red fruit noticed inside the living wood's trigger area. The same fruit entering
// twice is two entries; a leave removes one.
struct Target {
  kw::Handle<DroppedItemController> item;
};
// The blackboard's "targets", in order of arrival.
using Targets = std::list<std::shared_ptr<Target>>;
}  // namespace LivingWoodBehaviour

// A walking tree creature summoned from wood nests. It never attacks: it idles and wanders,
// walks to a loose red fruit that lies inside its trigger area and eats it, then lies on the
// ground as an item the player can pick up, and comes back to life if nobody does. A hit
// sends it fleeing in three legs of 2 s. Its own DroppedItemController gives the player the
// template's item.
class LivingWoodEnemy : public EnemyBasic {
 public:
  static void Reflect(kw::TypeBuilder<LivingWoodEnemy>& t) {
    GameEntity::Reflect(t);
    t.Field("speed", &LivingWoodEnemy::speed).Field("respawnTime", &LivingWoodEnemy::respawnTime);
  }

  // Knock-back no longer moves it, and the player's lock-on forgets it (and, untagged until
  // it gets up, does not take it in again).
  void ChangeStateToPickable();

  void OnDie() override;
  // Ignores every hit while pickable; otherwise flees and takes the hit.
  bool OnHurt(GameEntity* attacker, kw::Vec2 direction, float damage) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  // Its trigger area (the child "Sight", see LivingWoodSight): a loose red fruit's body came
  // in, or left.
  void FruitEnters(kw::Collider& other);
  void FruitLeaves(kw::Collider& other);

  float speed = 3;         // walking; chasing 1.5 times it, fleeing 1.6 times it
  float respawnTime = 20;  // seconds it stays pickable

  const LivingWoodBehaviour::Targets& targets() const { return *_targets; }

 private:
  kw::Handle<kw::Animator> _LiveTreeAnimator;
  kw::Handle<DroppedItemController> _droppedItemController;
  kw::Handle<PlayFightController> _player;
  float _mResistance = 1;
  std::shared_ptr<LivingWoodBehaviour::Targets> _targets = std::make_shared<LivingWoodBehaviour::Targets>();
  bool _facingLeft = false;
  // The child "Light": warm and bright while it lies there to be taken, so it is seen at night.
  kw::Handle<kw::Light2D> _light;
  kw::Color _lightColor{1};
  float _lightIntensity = 1;
};

// The living wood's trigger area that notices fruit, on a child with a kinematic body of its
// own, so that neither its solid collider's contacts nor the player's body near it reach the
// living wood's own behaviours; tells the LivingWoodEnemy above it.
class LivingWoodSight : public kw::Behaviour {
 public:
  void OnTriggerEnter(kw::Collider& other) override;
  void OnTriggerExit(kw::Collider& other) override;

 private:
  LivingWoodEnemy* Owner();

  kw::Handle<LivingWoodEnemy> _owner;
};
