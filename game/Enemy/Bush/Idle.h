#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "game/Utilities/FsmState.h"

namespace kw {
class Animator;
class Body;
class Collider;
class SceneObject;
}  // namespace kw

namespace Bush {

// Sits still and harmless looking, its body collider off, its "FindRangeBox" watching, for
// idleTime plus a random -5..4 seconds; then patrols.
class Idle : public FsmState {
 public:
  using FsmState::FsmState;

  void OnInit() override;
  void OnEnter() override;
  void OnUpdate() override;
  void OnCheck() override;

  float idleSeconds() const { return _mIdleTime; }
  int randValue() const { return _randValue; }

 private:
  float _idleTime = 0;
  float _mIdleTime = 0;
  int _randValue = 0;

  kw::Handle<kw::Animator> _animator;
  kw::Handle<kw::Body> _rigidbody;
  kw::Handle<kw::Collider> _collider;
  kw::Handle<kw::SceneObject> _findRangeBox;
  std::function<void(bool)> _changeResistance;
  std::function<void()> _stopMove;
};

}  // namespace Bush
