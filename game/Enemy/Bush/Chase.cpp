/*
 * Walks the bush to a spot beside the player, then hands over to Attack when a ray meets the
 * player, or to Rest when the chase time is used up. The time chased lies on the blackboard as
 * "_mChaseTime": OnUpdate adds to it, a trip to Attack and back keeps it without adding to it, and
 * OnCheck zeroes it on the way to Rest. "isStanding", which Idle sets to false, decides whether
 * the bush waits before it moves.
 */
#include "game/Enemy/Bush/Chase.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Enemy/Bush/MoveAngle.h"
#include "game/Utilities/BlackBoard.h"
#include "game/Utilities/FsmManager.h"

namespace Bush {

namespace {
constexpr float kSideOffset = 0.7f;   // the bush stops this far beside the player
constexpr float kStrikeReach = 1.5f;  // the player this close in front: strike
}  // namespace

void Chase::OnInit() {
  _target = blackBoard->GetValue<kw::SceneObject*>("target");
  _chaseTime = blackBoard->GetValue<float>("chaseTime");
  _speed = blackBoard->GetValue<float>("speed");
  blackBoard->SetValue("_mChaseTime", 0.0f);
  _animator = blackBoard->GetValue<kw::Animator*>("animator");
  _collider = blackBoard->GetValue<kw::Collider*>("collider");
  _findRangeBox = blackBoard->GetValue<kw::SceneObject*>("findRangeBox");
  if (kw::Transform* flip = blackBoard->GetValue<kw::Transform*>("FLIP")) _flip = &flip->gameObject();
  _changeResistance = blackBoard->GetValue<std::function<void(bool)>>("ChangeResistance");
  _moveToDestination = blackBoard->GetValue<std::function<void(kw::Vec2, float)>>("MoveToDestination");
}

kw::SceneObject* Chase::Target() {
  // A bush made before the player finds it later (BushEnemy::Start writes "target" again).
  if (!_target) _target = blackBoard->GetValue<kw::SceneObject*>("target");
  return _target.get();
}

void Chase::OnEnter() {
  if (_animator) {
    _animator->SetBool("isidle", false);
    _animator->SetBool("isMoving", true);
  }
  if (_changeResistance) _changeResistance(true);
  // Added to the old value, and drawn again on each return from Attack too.
  _randValue += currentGameObject->world().random().Int(-2, 1);
  // Switching the area off ends its contacts: the bush hears the player leave.
  if (_findRangeBox) _findRangeBox->SetActive(false);
  // Idle switched the body collider off, so it has to come back on here.
  if (_collider) _collider->SetEnabled(true);
}

void Chase::OnUpdate() {
  kw::World& world = currentGameObject->world();
  const float chased = blackBoard->GetValue<float>("_mChaseTime") + world.time().deltaTime;
  blackBoard->SetValue("_mChaseTime", chased);
  // With _waitTime 1 and _randValue 2 the bush holds still until more than 3 s have been counted;
  // a sum below zero means no wait. The wait uses up chase time as well.
  if (!blackBoard->GetValue<bool>("isStanding") && chased <= _waitTime + static_cast<float>(_randValue))
    return;

  kw::SceneObject* target = Target();
  // The time has already been counted, so a bush without a player still goes to Rest.
  if (!target) return;
  const kw::Vec2 p(currentGameObject->transform().position());
  const kw::Vec2 t(target->transform().position());
  const bool playerOnTheLeft = p.x > t.x;
  // With the player at x = 5, a bush at 8 heads for 5.7 and one at 2 for 4.3, so it does not cross
  // over. Equal x counts as the player being on the right.
  const kw::Vec2 destination(t.x + (playerOnTheLeft ? kSideOffset : -kSideOffset), t.y);
  if (_animator) _animator->SetFloat("MoveAngle", ClockwiseAngleFromUp(t - p));
  if (_moveToDestination) _moveToDestination(destination, _speed);

  kw::Transform* flip = _flip ? &_flip->transform() : nullptr;
  // Unturned while walking; only a strike turns it, by 180 degrees when the player is on the
  // right, which brings the hit box to that side.
  if (flip) flip->SetEulerAngles(kw::Vec3(0));
  // The ray is level, so it meets the player once the bush is at about the same height. The
  // destination has the player's y, and its 0.7 offset lies well within the reach of 1.5.
  const auto hit = kw::PhysicsWorld::Of(world).Raycast(p, kw::Vec2(playerOnTheLeft ? -1 : 1, 0), kStrikeReach,
                                                       kw::LayerMask(world.settings(), {"Player"}));
  if (!hit) return;
  if (flip) flip->SetEulerAngles(kw::Vec3(0, playerOnTheLeft ? 0 : 180, 0));
  fsmManager->ChangeState("Attack");
}

void Chase::OnCheck() {
  if (blackBoard->GetValue<float>("_mChaseTime") <= _chaseTime) return;
  fsmManager->ChangeState("Rest");
  // Without this the next chase would start with its time used up and go straight back to Rest.
  blackBoard->SetValue("_mChaseTime", 0.0f);
}

void Chase::OnExit() {
  if (_animator) _animator->SetBool("isMoving", false);
}

}  // namespace Bush
