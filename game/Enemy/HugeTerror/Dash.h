#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Utilities/FsmState.h"

namespace kw {
class Animator;
class Body;
class SceneObject;
}  // namespace kw

namespace HugeTerror {

// Charges for `chargingTime` seconds, dark (its "Light" off) and on a dynamic body, then
// pushes toward where the "target" fruit lay when the dash began, until `dashTime` seconds
// have passed; then idles, its body static again.
class Dash : public FsmState {
 public:
  using FsmState::FsmState;

  void OnInit() override;
  void OnEnter() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnCheck() override;
  void OnExit() override;

  kw::Vec2 targetDirection() const { return _targetDirection; }

 private:
  kw::Vec2 Here() const;

  float _chargingTime = 0;
  float _dashTime = 0;
  float _mTime = 0;
  float _speed = 0;
  kw::Vec2 _targetDirection{0};

  kw::Handle<kw::Animator> _animator;
  kw::Handle<kw::Body> _rigidbody;
  kw::Handle<kw::SceneObject> _light;
  std::function<void()> _stopMove;
};

}  // namespace HugeTerror
