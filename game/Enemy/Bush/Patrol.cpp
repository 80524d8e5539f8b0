#include "game/Enemy/Bush/Patrol.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Enemy/Bush/MoveAngle.h"
#include "game/GameEntity.h"
#include "game/Utilities/BlackBoard.h"
#include "game/Utilities/FsmManager.h"
#include "game/Utilities/Headway.h"

namespace Bush {

namespace {
constexpr float kPatrolRadius = 10;
constexpr float kArrivalDistance = 0.5f;
// Seconds without getting nearer after which a patrol counts as arrived.
constexpr double kPatience = 3;
}  // namespace

void Patrol::OnInit() {
  _speed = blackBoard->GetValue<float>("speed");
  _summonPoint = blackBoard->GetValue<kw::Vec2>("summonPoint");
  _animator = blackBoard->GetValue<kw::Animator*>("animator");
  _collider = blackBoard->GetValue<kw::Collider*>("collider");
  _findRangeBox = blackBoard->GetValue<kw::SceneObject*>("findRangeBox");
  _changeResistance = blackBoard->GetValue<std::function<void(bool)>>("ChangeResistance");
  _moveToDestination = blackBoard->GetValue<std::function<void(kw::Vec2, float)>>("MoveToDestination");
  _agent = blackBoard->GetValue<kw::NavAgent*>("navMeshAgent");
}

void Patrol::OnEnter() {
  kw::World& world = currentGameObject->world();
  const kw::Vec3 offset = world.random().InsideUnitSphere();
  const kw::Vec2 from(currentGameObject->transform().position());
  // A point in a thicket wall would keep it walking on the spot: it heads for the nearest
  // point that a way leads to.
  _targetPosition = ReachableGoal(world, from, _summonPoint + kPatrolRadius * kw::Vec2(offset.x, offset.y));
  _headway.Start(glm::distance(from, _targetPosition), world.time().time);
  if (_animator) {
    _animator->SetBool("isidle", false);
    // The angle of the target point itself, seen from the world origin.
    _animator->SetFloat("MoveAngle", UnsignedAngleFromUp(_targetPosition));
  }
  blackBoard->SetValue("isStanding", true);
  if (_changeResistance) _changeResistance(true);
  if (_findRangeBox) _findRangeBox->SetActive(true);
  if (_collider) _collider->SetEnabled(true);
  if (_moveToDestination) _moveToDestination(_targetPosition, _speed);
}

void Patrol::OnCheck() {
  const kw::Vec2 position(currentGameObject->transform().position());
  // A patrol that cannot get nearer (wedged, or crowded off its point) has arrived as well.
  if (ArrivedAsNearAsItCan(_agent.get(), position, _targetPosition, kArrivalDistance) ||
      _headway.Stalled(glm::distance(position, _targetPosition), currentGameObject->world().time().time, kPatience))
    fsmManager->ChangeState("Idle");
}

}  // namespace Bush
