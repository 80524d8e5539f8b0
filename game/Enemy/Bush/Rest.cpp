/*
 * Halts the bush, counts frame time and then picks the next state. OnEnter clears the timer,
 * OnUpdate adds to it, and OnCheck compares it with the limit copied in OnInit. The two blackboard
 * flags are read only when the rest ends, so what happens meanwhile counts.
 */
#include "game/Enemy/Bush/Rest.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Body.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Utilities/BlackBoard.h"
#include "game/Utilities/FsmManager.h"

namespace Bush {

void Rest::OnInit() {
  _restTime = blackBoard->GetValue<float>("restTime");
  _animator = blackBoard->GetValue<kw::Animator*>("animator");
  _rigidbody = blackBoard->GetValue<kw::Body*>("rigidbody");
  _changeResistance = blackBoard->GetValue<std::function<void(bool)>>("ChangeResistance");
  _stopMove = blackBoard->GetValue<std::function<void()>>("StopMove");
}

void Rest::OnEnter() {
  if (_changeResistance) _changeResistance(false);
  if (_rigidbody) _rigidbody->SetVelocity(kw::Vec2(0));
  if (_stopMove) _stopMove();
  // A sum left over from an earlier rest would end this one early.
  _mRestTime = 0;
  if (_animator) _animator->SetBool("isidle", true);
}

void Rest::OnUpdate() { _mRestTime += currentGameObject->world().time().deltaTime; }

void Rest::OnCheck() {
  if (_mRestTime <= _restTime) return;
  const bool chaseOn =
      blackBoard->GetValue<bool>("isPlayerInRange") || blackBoard->GetValue<bool>("isAttackedByPlayer");
  fsmManager->ChangeState(chaseOn ? "Chase" : "Idle");
}

}  // namespace Bush
