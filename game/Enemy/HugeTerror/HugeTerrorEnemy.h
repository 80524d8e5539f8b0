#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "game/Enemy/EnemyBasic.h"

// The huge terror: ignores the player, idles and wanders near the world's origin, and when a
// loose red fruit comes into its "FindRangeBox" it charges and then dashes at it. While
// dashing it hurts every entity it runs into (30) and destroys every dropped item it runs
// into. Its states ("Idle", "Patrol", "Dash") live in the namespace HugeTerror. Trees, nests
// and the light tower tell its hits apart by this class.
//
// Layout: a body and a solid collider on the root; "FindRangeBox", a trigger area with a
// kinematic body of its own and a HugeTerrorFindRange (so the root hears only what touches
// its body); "Light", switched off during a dash; an Animator below the root; optionally
// "WeaponPool". A bare object works too (it logs what it lacks and never dashes).
class HugeTerrorEnemy : public EnemyBasic {
 public:
  static void Reflect(kw::TypeBuilder<HugeTerrorEnemy>& t) {
    GameEntity::Reflect(t);
    t.Field("speed", &HugeTerrorEnemy::speed)
        .Field("idleTime", &HugeTerrorEnemy::idleTime)
        .Field("patrolTime", &HugeTerrorEnemy::patrolTime)
        .Field("chargingTime", &HugeTerrorEnemy::chargingTime)
        .Field("dashTime", &HugeTerrorEnemy::dashTime)
        .Field("HugeTerrorAnimator", &HugeTerrorEnemy::HugeTerrorAnimator);
  }

  void OnDie() override;

  // A body entered the trigger area: a loose red fruit (item 6, not one still hanging on its
  // tree) becomes the "target" and starts a dash.
  void OnFindRangeEnter(kw::Collider& other);
  // While dashing: an entity of the player, an enemy or the world is hurt; a dropped item is
  // destroyed. Solid contacts arrive here, and so do dropped items, whose collider is a
  // trigger area, touching the body.
  void OnCollisionEnter(const kw::Collision& collision) override;
  void OnTriggerEnter(kw::Collider& other) override;

  void Awake() override;
  void OnEnable() override;

  float speed = 2;                              // patrol speed; the dash force is speed × 5
  float idleTime = 10;                          // seconds in "Idle"
  float patrolTime = 3;                         // seconds in "Patrol"
  float chargingTime = 2;                       // seconds at the start of a dash before it pushes
  float dashTime = 5;                           // seconds of the whole dash, charge included
  kw::Handle<kw::Animator> HugeTerrorAnimator;  // the first Animator on the root or below it

 private:
  void DestroyIfDroppedItem(kw::Collider& other);
};
