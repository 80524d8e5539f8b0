#pragma once

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "game/Enemy/EnemyBasic.h"

namespace kw {
class Animator;
class SceneObject;
class Transform;
}  // namespace kw

// A melee enemy: sits still, now and then walks to a point near where it was made, chases
// the player it finds in its "FindRangeBox", strikes when the player is right beside it, and
// must rest after `chaseTime` of chasing. Only a resting bush can be hurt. Its states
// ("Idle", "Patrol", "Chase", "Attack", "Rest") live in the namespace Bush.
//
// Layout: "Flip" (turned to face the player) with "HitBox" (the strike's trigger area) under
// it, "FindRangeBox" (the trigger area that finds the player), the body's capsule collider
// on the root, an Animator below the root carrying a BushAttack whose strike frame calls
// Attack(), and optionally "WeaponPool".
class BushEnemy : public EnemyBasic {
 public:
  static void Reflect(kw::TypeBuilder<BushEnemy>& t) {
    GameEntity::Reflect(t);
    t.Field("speed", &BushEnemy::speed)
        .Field("idleTime", &BushEnemy::idleTime)
        .Field("chaseTime", &BushEnemy::chaseTime)
        .Field("restTime", &BushEnemy::restTime)
        .Field("attackInterval", &BushEnemy::attackInterval)
        .Field("attackDamage", &BushEnemy::attackDamage);
  }

  // The strike: the "HitBox" is live for half a second.
  void Attack();
  // Knock-back as the template sets it (true), or next to none (false).
  void ChangeResistance(bool isResistible);

  void OnDie() override;
  // Absorbs every hit outside "Rest"; notes hits by the player.
  bool OnHurt(GameEntity* attacker, kw::Vec2 direction, float damage) override;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnTriggerStay(kw::Collider& other) override;
  void OnTriggerExit(kw::Collider& other) override;

  bool isAttacking() const { return _isAttacking; }

  float speed = 1;           // world units per second, patrol and chase
  float idleTime = 0;        // base idle seconds (a random -5..4 is added each time)
  float chaseTime = 0;       // seconds of chasing before a rest
  float restTime = 0;        // seconds of rest
  float attackInterval = 0;  // seconds the "Attack" state lasts
  float attackDamage = 0;    // one strike on the player

 private:
  kw::Routine AttackBack();
  void FindPlayer();

  float _resistance = 1;
  kw::Handle<kw::SceneObject> _hitBox;
  kw::Handle<kw::SceneObject> _findRangeBox;
  kw::Handle<kw::SceneObject> _flip;
  kw::Handle<kw::Animator> _animator;
  bool _isAttacking = false;
};
