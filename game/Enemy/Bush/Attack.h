#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "game/Utilities/FsmState.h"

namespace kw {
class Animator;
class Body;
}  // namespace kw

namespace Bush {

// Stands and plays the strike for `attackInterval` seconds (the animation's strike frame
// makes the hit), then chases on.
class Attack : public FsmState {
 public:
  using FsmState::FsmState;

  void OnInit() override;
  void OnEnter() override;
  void OnUpdate() override;
  void OnCheck() override;
  void OnExit() override;

 private:
  float _attackInterval = 0;
  float _mTime = 0;

  kw::Handle<kw::Animator> _animator;
  kw::Handle<kw::Body> _rigidbody;
  std::function<void()> _stopMove;
};

}  // namespace Bush
