/*
 * Holds the bush still for the attack interval and then returns it to Chase. The state only keeps
 * time and sets the animator flag; the hit itself comes from the animation, through BushAttack to
 * BushEnemy::Attack.
 */
#include "game/Enemy/Bush/Attack.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Body.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Utilities/BlackBoard.h"
#include "game/Utilities/FsmManager.h"

namespace Bush {

void Attack::OnInit() {
  _attackInterval = blackBoard->GetValue<float>("attackInterval");
  _animator = blackBoard->GetValue<kw::Animator*>("animator");
  _rigidbody = blackBoard->GetValue<kw::Body*>("rigidbody");
  _stopMove = blackBoard->GetValue<std::function<void()>>("StopMove");
}

void Attack::OnEnter() {
  if (_rigidbody) _rigidbody->SetVelocity(kw::Vec2(0));
  // Chase moves the bush through MoveToDestination, so clearing the body's velocity alone would
  // not end that walk.
  if (_stopMove) _stopMove();
  _mTime = 0;
  if (_animator) _animator->SetBool("isAttack", true);
}

void Attack::OnUpdate() { _mTime += currentGameObject->world().time().deltaTime; }

void Attack::OnCheck() {
  if (_mTime > _attackInterval) fsmManager->ChangeState("Chase");
}

void Attack::OnExit() {
  if (_animator) _animator->SetBool("isAttack", false);
}

}  // namespace Bush
