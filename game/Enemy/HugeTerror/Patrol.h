#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Utilities/FsmState.h"

namespace kw {
class Animator;
class Body;
class NavAgent;
}  // namespace kw

namespace HugeTerror {

// Walks for `patrolTime` seconds toward a random point 5 units from the world's origin
// (wherever the terror stands; the nearest point a way leads to when the point lies beyond
// the roots of its hollow), then idles. A terror that stands where no way leads back to its
// "home" (outside its hollow) walks straight home instead, its navigation agent off.
class Patrol : public FsmState {
 public:
  static constexpr float kHomeReach = 3;  // how near to its home a way must lead

  using FsmState::FsmState;

  void OnInit() override;
  void OnEnter() override;
  void OnUpdate() override;
  void OnCheck() override;
  void OnExit() override;

  kw::Vec2 targetPosition() const { return _targetPosition; }
  bool walkingHome() const { return _walkingHome; }

 private:
  float _patrolTime = 0;
  float _mPatrolTime = 0;
  float _speed = 0;
  kw::Vec2 _targetPosition{0};
  kw::Vec2 _home{0};
  bool _walkingHome = false;

  kw::Handle<kw::Animator> _animator;
  kw::Handle<kw::Body> _rigidbody;
  kw::Handle<kw::NavAgent> _agent;
  std::function<void(kw::Vec2, float)> _moveToDestination;
};

}  // namespace HugeTerror
