/*
 * Makes the terror wander for a set time. OnEnter picks a target, turns the animation towards it
 * and gives one move order, while OnUpdate counts the time. OnCheck ends the walk by time alone,
 * whether or not the target was reached.
 */
#include "game/Enemy/HugeTerror/Patrol.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/physics/Body.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Utilities/BlackBoard.h"
#include "game/Utilities/FsmManager.h"

namespace HugeTerror {

namespace {
constexpr float kPatrolRadius = 5;
constexpr float kNoLength = 1e-5f;
constexpr float kNotWalking = 2;  // "moveX"/"moveY" after a patrol
}  // namespace

void Patrol::OnInit() {
  _patrolTime = blackBoard->GetValue<float>("patrolTime");
  _speed = blackBoard->GetValue<float>("speed");
  _animator = blackBoard->GetValue<kw::Animator*>("HugeTerrorAnimator");
  _rigidbody = blackBoard->GetValue<kw::Body*>("rigidbody");
  _moveToDestination = blackBoard->GetValue<std::function<void(kw::Vec2, float)>>("MoveToDestination");
}

void Patrol::OnEnter() {
  _mPatrolTime = 0;
  const kw::Vec3 onSphere = currentGameObject->world().random().OnUnitSphere();
  // A surface point loses its z, so the target lies at most 5 units from the origin: (0.6, 0, 0.8)
  // becomes (3, 0).
  _targetPosition = kPatrolRadius * kw::Vec2(onSphere.x, onSphere.y);
  const kw::Vec2 position =
      _rigidbody ? _rigidbody->position() : kw::Vec2(currentGameObject->transform().position());
  const kw::Vec2 toTarget = _targetPosition - position;
  const float length = glm::length(toTarget);
  // Standing on the target gives no direction, and dividing by zero would give NaN.
  const kw::Vec2 facing = length > kNoLength ? toTarget / length : kw::Vec2(0);
  if (_animator) {
    _animator->SetFloat("moveX", facing.x);
    _animator->SetFloat("moveY", facing.y);
  }
  if (_moveToDestination) _moveToDestination(_targetPosition, _speed);
}

void Patrol::OnUpdate() { _mPatrolTime += currentGameObject->world().time().deltaTime; }

void Patrol::OnCheck() {
  if (_mPatrolTime > _patrolTime) fsmManager->ChangeState("Idle");
}

void Patrol::OnExit() {
  if (!_animator) return;
  // Parts of a unit vector stay within -1 to 1, so 2 cannot be mistaken for a facing.
  _animator->SetFloat("moveX", kNotWalking);
  _animator->SetFloat("moveY", kNotWalking);
}

}  // namespace HugeTerror
