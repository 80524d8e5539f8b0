/*
 * Waits out a random time and then moves on to Patrol, unless BushEnemy's trigger contact starts a
 * Chase first. OnEnter undoes what a chase leaves behind: movement, knock-back, the body collider
 * and the find range.
 */
#include "game/Enemy/Bush/Idle.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Utilities/BlackBoard.h"
#include "game/Utilities/FsmManager.h"

namespace Bush {

void Idle::OnInit() {
  _idleTime = blackBoard->GetValue<float>("idleTime");
  _animator = blackBoard->GetValue<kw::Animator*>("animator");
  _rigidbody = blackBoard->GetValue<kw::Body*>("rigidbody");
  _collider = blackBoard->GetValue<kw::Collider*>("collider");
  _findRangeBox = blackBoard->GetValue<kw::SceneObject*>("findRangeBox");
  _changeResistance = blackBoard->GetValue<std::function<void(bool)>>("ChangeResistance");
  _stopMove = blackBoard->GetValue<std::function<void()>>("StopMove");
}

void Idle::OnEnter() {
  if (_animator) _animator->SetBool("isidle", true);
  _mIdleTime = 0;
  // Drawn on each entry, so bushes with the same idleTime do not set off together.
  _randValue = currentGameObject->world().random().Int(-5, 4);
  // Makes a chase that starts from here wait before it moves.
  blackBoard->SetValue("isStanding", false);
  if (_changeResistance) _changeResistance(false);
  if (_rigidbody) _rigidbody->SetVelocity(kw::Vec2(0));
  if (_stopMove) _stopMove();
  // Chase switched this area off; without it a sitting bush would not notice the player.
  if (_findRangeBox) _findRangeBox->SetActive(true);
  if (_collider) _collider->SetEnabled(false);
}

void Idle::OnUpdate() { _mIdleTime += currentGameObject->world().time().deltaTime; }

void Idle::OnCheck() {
  // With idleTime 6 and a draw of -5 the bush leaves after 1 s. With idleTime 3 the sum is -2, so
  // it leaves at the first check.
  if (_mIdleTime >= _idleTime + static_cast<float>(_randValue)) fsmManager->ChangeState("Patrol");
}

}  // namespace Bush
