#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/TweenHandle.h"
#include "game/Utilities/BlackBoard.h"

namespace kw {
class Body;
class NavAgent;
class SpriteRenderer;
}  // namespace kw
class FsmManager;

// A walk to `target` is over when `position` is within `within` of it, or when the agent has come
// as near as the mesh lets it: a point in a wall or the water is reached at the mesh's nearest
// point, and a point with no mesh near it at all is not set out for.
bool ArrivedAsNearAsItCan(const kw::NavAgent* agent, kw::Vec2 position, kw::Vec2 target, float within);

// Everything in the world that can be hit: hit points, the hit sequence with knock-back, a
// blinking invincibility period, death with a dissolve, and depth kept in step with height.
// On creation it equips its object with a state machine, a navigation agent (switched off for
// the kinds that never walk) and a blackboard holding "navMeshAgent", "MoveToDestination" (void(kw::Vec2, float)) and
// "StopMove" (void()).
//
// A derived kind that has its own Awake, OnEnable or LateUpdate calls the entity's first.
class GameEntity : public kw::Behaviour {
 public:
  template <class T>
  static void Reflect(kw::TypeBuilder<T>& t) {
    t.Field("resistance", &GameEntity::resistance)
        .Field("maxHp", &GameEntity::maxHp)
        .Field("radius", &GameEntity::radius)
        .Field("zOffset", &GameEntity::zOffset)
        .Field("invisibleTime", &GameEntity::invisibleTime)
        .Field("hurtSound", &GameEntity::hurtSound)
        .Field("dieSound", &GameEntity::dieSound);
  }

  GameEntity();

  // The one way to damage an entity. `direction` pushes unchanged (zero: no push).
  void Hurt(GameEntity* attacker, kw::Vec2 direction, float damage);
  // Dissolves the sprite, then deactivates the object. Start it on any object that should
  // own it: StartRoutine(entity.DestroySelf()).
  kw::Routine DestroySelf();

  // Once, when the hit points reach zero or less.
  virtual void OnDie() {}
  // False for the kinds that never walk (trees, nests): their navigation agent is kept but
  // switched off from the start, so the crowd neither moves nor steers around them.
  virtual bool walks() const { return true; }
  // At the start of every hit that is not ignored; true absorbs the hit.
  virtual bool OnHurt(GameEntity* attacker, kw::Vec2 direction, float damage);

  bool isInvisible() const { return _isInvisible; }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  kw::Handle<kw::NavAgent> navMeshAgent;
  kw::Handle<kw::Body> rigidbody;
  kw::Handle<kw::SpriteRenderer> spriteRenderer;
  kw::Handle<FsmManager> fsmManager;
  BlackBoard blackBoard;
  float resistance = 1;
  float maxHp = 0;
  float mHp = 0;
  float radius = 0.5f;
  float zOffset = 0;
  float invisibleTime = 1;
  // Heard where the entity stands when a hit lands and it lives on, and when it dies.
  std::string hurtSound;
  std::string dieSound;
  // From death until the entity is enabled again. Written only by the entity.
  bool isDying = false;

 private:
  kw::Routine InvincibleRoutine();
  void MoveToDestination(kw::Vec2 destination, float speed);
  void StopMove();
  void StopBlink();

  int _dissolveValueId;
  bool _isInvisible = false;
  kw::SequenceHandle _sequence;
};
