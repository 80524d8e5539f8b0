#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Utilities/FsmState.h"

namespace kw {
class Animator;
class Collider;
class SceneObject;
class Transform;
}  // namespace kw

namespace Bush {

// Runs for a point 0.7 beside the player on its own side and strikes once the player stands
// within 1.5 in front of it. A chase that began from sitting still waits `_waitTime` +
// `_randValue` seconds first; the offset drifts from chase to chase and is never reset.
// After `chaseTime` seconds of chasing the bush rests. Only the time in this state counts: the
// strikes between (each a whole "Attack" of `attackInterval`) do not, so a bush beside a
// player who stands still strikes for a good while longer before its first rest.
class Chase : public FsmState {
 public:
  using FsmState::FsmState;

  void OnInit() override;
  void OnEnter() override;
  void OnUpdate() override;
  void OnCheck() override;
  void OnExit() override;

  int randValue() const { return _randValue; }

 private:
  kw::SceneObject* Target();

  kw::Handle<kw::SceneObject> _target;
  float _chaseTime = 0;
  float _speed = 0;
  float _waitTime = 1;
  int _randValue = 0;

  kw::Handle<kw::Animator> _animator;
  kw::Handle<kw::Collider> _collider;
  kw::Handle<kw::SceneObject> _findRangeBox;
  kw::Handle<kw::SceneObject> _flip;
  std::function<void(bool)> _changeResistance;
  std::function<void(kw::Vec2, float)> _moveToDestination;
};

}  // namespace Bush
