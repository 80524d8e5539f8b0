#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Utilities/FsmState.h"

namespace kw {
class Animator;
class Collider;
class NavAgent;
class SceneObject;
}  // namespace kw

namespace Bush {

// Stands up and walks to a random point within 10 units of where the bush was made; idles
// again within 0.5 of it, or as near to it as the mesh lets it come. No time limit.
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

  kw::Vec2 _summonPoint{0};
  kw::Handle<kw::Animator> _animator;
  kw::Handle<kw::Collider> _collider;
  kw::Handle<kw::NavAgent> _agent;
  kw::Handle<kw::SceneObject> _findRangeBox;
  std::function<void(bool)> _changeResistance;
  std::function<void(kw::Vec2, float)> _moveToDestination;
};

}  // namespace Bush
