/*
 * Makes one choice on entry and lives by it until exit: either the navigation agent is handed a
 * wander goal, or the agent is switched off and OnUpdate moves the body home by hand. _walkingHome
 * keeps that choice for OnUpdate and OnExit. Time alone ends the patrol; reaching the goal early
 * does not.
 */
#include "game/Enemy/HugeTerror/Patrol.h"

#include "engine/nav/NavAgent.h"
#include "engine/scene/World.h"
#include "game/Utilities/Headway.h"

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
  _agent = blackBoard->GetValue<kw::NavAgent*>("navMeshAgent");
  _home = blackBoard->GetValue<kw::Vec2>("home");
}

void Patrol::OnEnter() {
  _mPatrolTime = 0;
  kw::World& world = currentGameObject->world();
  const kw::Vec3 onSphere = world.random().OnUnitSphere();
  const kw::Vec2 position =
      _rigidbody ? _rigidbody->position() : kw::Vec2(currentGameObject->transform().position());
  _walkingHome = !ReachableOnMesh(world, position, _home, kHomeReach);
  // With z dropped, the wander goal falls anywhere within 5 units of the origin, not exactly 5
  // away: (0.6, 0, 0.8) gives (3, 0).
  _targetPosition =
      _walkingHome ? _home : ReachableGoal(world, position, kPatrolRadius * kw::Vec2(onSphere.x, onSphere.y));
  const kw::Vec2 toTarget = _targetPosition - position;
  const float length = glm::length(toTarget);
  const kw::Vec2 facing = length > kNoLength ? toTarget / length : kw::Vec2(0);
  if (_animator) {
    _animator->SetFloat("moveX", facing.x);
    _animator->SetFloat("moveY", facing.y);
  }
  if (_walkingHome) {
    // Over the roots that keep the way closed, straight to its home.
    if (kw::NavAgent* agent = _agent.get()) agent->SetEnabled(false);
    return;
  }
  if (_moveToDestination) _moveToDestination(_targetPosition, _speed);
}

void Patrol::OnUpdate() {
  const float dt = currentGameObject->world().time().deltaTime;
  _mPatrolTime += dt;
  if (!_walkingHome) return;
  kw::Body* body = _rigidbody.get();
  if (!body) return;
  const kw::Vec2 way = _home - body->position();
  const float length = glm::length(way);
  const float step = _speed * dt;
  // The last step lands on home instead of overshooting, and a zero length is never divided by. At
  // speed 2 and dt 0.02 a step is 0.04, so from 0.03 away it snaps home.
  body->SetPosition(length <= step ? _home : body->position() + way / length * step);
}

void Patrol::OnCheck() {
  if (_mPatrolTime > _patrolTime) fsmManager->ChangeState("Idle");
}

void Patrol::OnExit() {
  // Must come before the animator check below, whose early return would otherwise leave the agent
  // off.
  if (_walkingHome)
    if (kw::NavAgent* agent = _agent.get()) agent->SetEnabled(true);
  _walkingHome = false;
  if (!_animator) return;
  _animator->SetFloat("moveX", kNotWalking);
  _animator->SetFloat("moveY", kNotWalking);
}

}  // namespace HugeTerror
