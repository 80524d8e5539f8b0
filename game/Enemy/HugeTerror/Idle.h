#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "game/Utilities/FsmState.h"

namespace kw {
class Animator;
class Body;
}  // namespace kw

namespace HugeTerror {

// Stands still for `idleTime` seconds, then patrols. Not dashing.
class Idle : public FsmState {
 public:
  using FsmState::FsmState;

  void OnInit() override;
  void OnEnter() override;
  void OnUpdate() override;
  void OnCheck() override;

 private:
  float _idleTime = 0;
  float _mIdleTime = 0;

  kw::Handle<kw::Animator> _animator;
  kw::Handle<kw::Body> _rigidbody;
  std::function<void()> _stopMove;
};

}  // namespace HugeTerror
