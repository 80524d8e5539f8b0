/*
 * Passes the animator's "Attack" event up to the BushEnemy among its parents, which times the hit
 * to the animation; without a bush the event does nothing.
 */
#include "game/Enemy/Bush/BushAttack.h"

#include "engine/anim/Animator.h"
#include "engine/scene/SceneObject.h"
#include "game/Enemy/Bush/BushEnemy.h"

void BushAttack::Awake() {
  _bush = gameObject().GetComponentInParent<BushEnemy>();
  if (auto* animator = gameObject().GetComponent<kw::Animator>())
    animator->RegisterAnimationEvent("Attack", *this, [this] { Attack(); });
}

void BushAttack::Attack() {
  if (_bush) _bush->Attack();
}
