#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "game/Utilities/FsmState.h"

namespace kw {
class Animator;
class Body;
}  // namespace kw

namespace Bush {

// Worn out after a chase: stands still for `restTime` seconds, the only time hits hurt it.
// Then it chases again if the player is in range or has hit it since it was enabled, else
// it idles.
class Rest : public FsmState {
 public:
  using FsmState::FsmState;

  void OnInit() override;
  void OnEnter() override;
  void OnUpdate() override;
  void OnCheck() override;

 private:
  float _restTime = 0;
  float _mRestTime = 0;

  kw::Handle<kw::Animator> _animator;
  kw::Handle<kw::Body> _rigidbody;
  std::function<void(bool)> _changeResistance;
  std::function<void()> _stopMove;
};

}  // namespace Bush
