#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "game/Enemy/LivingWood/LivingWoodEnemy.h"
#include "game/Utilities/FsmState.h"

// The living wood's states. Each caches the blackboard values it reads in OnInit.
namespace LivingWoodBehaviour {

// Stands still and solid on "Enemy(AutoLock)" for 3 to 7 s, then patrols; a fruit in sight
// is chased at once.
class Idle : public FsmState {
 public:
  using FsmState::FsmState;
  void OnInit() override;
  void OnEnter() override;
  void OnUpdate() override;
  void OnCheck() override;

  float _idleTime = 0;
  float _mIdleTime = 0;

 private:
  std::shared_ptr<Targets> _targets;
};

// Walks to a random point within 10 units, then idles again.
class Patrol : public FsmState {
 public:
  using FsmState::FsmState;
  void OnInit() override;
  void OnEnter() override;
  void OnCheck() override;
  void OnExit() override;

  kw::Vec2 _targetPosition{0};
  float _speed = 0;

 private:
  std::shared_ptr<Targets> _targets;
};

// Runs to where the first fruit in sight lay when the chase began and eats it on arrival.
class Chase : public FsmState {
 public:
  using FsmState::FsmState;
  void OnInit() override;
  void OnEnter() override;
  void OnCheck() override;
  void OnExit() override;

  std::shared_ptr<Targets> _itemControllers;
  std::shared_ptr<Target> _targetNode;
  kw::Vec2 _targetPosition{0};
  float _speed = 0;
};

// Flees along the last hit's direction for 2 s, then twice 2 s in random directions.
class Escape : public FsmState {
 public:
  using FsmState::FsmState;
  void OnInit() override;
  void OnEnter() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnCheck() override;
  void OnExit() override;

  kw::Vec2 _direction{0};
  int _count = 2;
  float _escapeTime = 2;
  float _mEscapeTime = 0;
  float _speed = 0;
};

// Lies on the ground as an item the player can pick up; gets up after respawnTime.
class Pickable : public FsmState {
 public:
  using FsmState::FsmState;
  void OnInit() override;
  void OnEnter() override;
  void OnUpdate() override;
  void OnCheck() override;
  void OnExit() override;

  float _respawnTime = 0;
  float _mRespawnTime = 0;
};

}  // namespace LivingWoodBehaviour
