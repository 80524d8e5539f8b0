/*
 * Runs one dash in two phases on a single timer: a charge without force, then a steady push in a
 * direction fixed on entry. OnUpdate advances the timer, OnFixedUpdate pushes once the charge is
 * over, and OnCheck ends the state. The blackboard's "isDashing" is set here but cleared by Idle
 * on entry, so Idle has to follow.
 */
#include "game/Enemy/HugeTerror/Dash.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/physics/Body.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Utilities/BlackBoard.h"
#include "game/Utilities/FsmManager.h"
#include "game/Utilities/GameSound.h"

namespace HugeTerror {

namespace {
constexpr float kNoLength = 1e-5f;
constexpr float kForcePerSpeed = 5;
}  // namespace

void Dash::OnInit() {
  _chargingTime = blackBoard->GetValue<float>("chargingTime");
  _dashTime = blackBoard->GetValue<float>("dashTime");
  _speed = blackBoard->GetValue<float>("speed");
  _animator = blackBoard->GetValue<kw::Animator*>("HugeTerrorAnimator");
  _rigidbody = blackBoard->GetValue<kw::Body*>("rigidbody");
  _stopMove = blackBoard->GetValue<std::function<void()>>("StopMove");
  if (kw::Transform* light = currentGameObject->transform().Find("Light")) _light = &light->gameObject();
}

void Dash::OnEnter() {
  if (_light) _light->SetActive(false);
  blackBoard->SetValue("isDashing", true);
  if (_animator) _animator->SetBool("isDashing", true);

  _targetDirection = kw::Vec2(0);
  if (auto* target = blackBoard->GetValue<kw::SceneObject*>("target")) {
    const kw::Vec3 toTarget = target->transform().position() - currentGameObject->transform().position();
    const float length = glm::length(toTarget);
    // Too short a distance keeps the zero direction, and OnFixedUpdate then applies no force. An
    // offset of (3, 4, 0) has length 5 and gives (0.6, 0.8).
    if (length > kNoLength) _targetDirection = kw::Vec2(toTarget / length);
  }
  if (_animator) _animator->SetFloat("dashX", _targetDirection.x);
  _mTime = 0;
  if (_stopMove) _stopMove();
  if (_rigidbody) _rigidbody->SetBodyType(kw::BodyType::Dynamic);
  PlaySoundAt(currentGameObject->world(), "Audio/TerrorCharge", Here());
}

void Dash::OnUpdate() {
  const bool charging = _mTime <= _chargingTime;
  _mTime += currentGameObject->world().time().deltaTime;
  // Plays only in the frame that crosses the limit: with a charge of 2, going from 1.99 to 2.01.
  if (charging && _mTime > _chargingTime) PlaySoundAt(currentGameObject->world(), "Audio/TerrorDash", Here());
}

kw::Vec2 Dash::Here() const { return kw::Vec2(currentGameObject->transform().position()); }

void Dash::OnFixedUpdate() {
  if (_mTime <= _chargingTime || !_rigidbody) return;
  // Normalised again, since a z difference leaves the flattened direction shorter than 1.
  const float length = glm::length(_targetDirection);
  if (length <= kNoLength) return;
  _rigidbody->AddForce(_targetDirection / length * (_speed * kForcePerSpeed), kw::ForceMode::Force);
}

void Dash::OnCheck() {
  // The timer includes the charge: with 2 and 5 seconds the push lasts about 3.
  if (_mTime <= _dashTime) return;
  if (_animator) _animator->SetBool("isDashing", false);
  fsmManager->ChangeState("Idle");
}

void Dash::OnExit() {
  if (_light) _light->SetActive(true);
  if (_rigidbody) _rigidbody->SetBodyType(kw::BodyType::Static);
}

}  // namespace HugeTerror
