#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Utilities/FsmState.h"
#include "game/Utilities/Headway.h"

namespace kw {
class Animator;
class Collider;
class NavAgent;
class SceneObject;
}  // namespace kw

namespace Bush {

// Stands up and walks to a random point within 10 units of where the bush was made (the
// nearest point a way leads to, when the point lies in a wall); idles again within 0.5 of it,
// or once it gets no nearer for 3 s.
class Patrol : public FsmState {
 public:
  using FsmState::FsmState;

  void OnInit() override;
  void OnEnter() override;
  void OnCheck() override;

  kw::Vec2 targetPosition() const { return _targetPosition; }

 private:
  float _speed = 0;
  kw::Vec2 _targetPosition{0};
  Headway _headway;

  kw::Vec2 _summonPoint{0};
  kw::Handle<kw::Animator> _animator;
  kw::Handle<kw::Collider> _collider;
  kw::Handle<kw::NavAgent> _agent;
  kw::Handle<kw::SceneObject> _findRangeBox;
  std::function<void(bool)> _changeResistance;
  std::function<void(kw::Vec2, float)> _moveToDestination;
};

}  // namespace Bush
