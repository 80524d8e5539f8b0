/*
 * Brings the terror to rest, then counts frame time until the limit copied in OnInit is passed and
 * asks for "Patrol".
 */
#include "game/Enemy/HugeTerror/Idle.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Body.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Utilities/BlackBoard.h"
#include "game/Utilities/FsmManager.h"

namespace HugeTerror {

void Idle::OnInit() {
  _idleTime = blackBoard->GetValue<float>("idleTime");
  _animator = blackBoard->GetValue<kw::Animator*>("HugeTerrorAnimator");
  _rigidbody = blackBoard->GetValue<kw::Body*>("rigidbody");
  _stopMove = blackBoard->GetValue<std::function<void()>>("StopMove");
}

void Idle::OnEnter() {
  if (_animator) {
    _animator->SetFloat("moveX", 0);
    _animator->SetFloat("moveY", 0);
  }
  // Dash leaves this flag set when it ends, so clearing it here is what stops the terror's
  // contacts from doing harm.
  blackBoard->SetValue("isDashing", false);
  if (_rigidbody) _rigidbody->SetVelocity(kw::Vec2(0));
  _mIdleTime = 0;
  if (_stopMove) _stopMove();
}

void Idle::OnUpdate() { _mIdleTime += currentGameObject->world().time().deltaTime; }

void Idle::OnCheck() {
  if (_mIdleTime > _idleTime) fsmManager->ChangeState("Patrol");
}

}  // namespace HugeTerror
