#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Utilities/FsmState.h"

namespace kw {
class Animator;
class Body;
}  // namespace kw

namespace HugeTerror {

// Walks for `patrolTime` seconds toward a random point 5 units from the world's origin
// (wherever the terror stands), then idles.
class Patrol : public FsmState {
 public:
  using FsmState::FsmState;

  void OnInit() override;
  void OnEnter() override;
  void OnUpdate() override;
  void OnCheck() override;
  void OnExit() override;

  kw::Vec2 targetPosition() const { return _targetPosition; }

 private:
  float _patrolTime = 0;
  float _mPatrolTime = 0;
  float _speed = 0;
  kw::Vec2 _targetPosition{0};

  kw::Handle<kw::Animator> _animator;
  kw::Handle<kw::Body> _rigidbody;
  std::function<void(kw::Vec2, float)> _moveToDestination;
};

}  // namespace HugeTerror
