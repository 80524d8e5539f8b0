#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "game/Enemy/LivingWood/LivingWoodEnemy.h"
#include "game/Utilities/FsmState.h"
#include "game/Utilities/Headway.h"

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

// Walks to a random point within 10 units (the nearest point a way leads to), then idles
// again: within 1 unit of it, or once it gets no nearer for 3 s.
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
  Headway _headway;
};

// Runs to where the first fruit in sight lay when the chase began and eats it on arrival.
// Two woods after one fruit push each other off it: one that gets no nearer for
// kPatience seconds eats the fruit if it stands within kClaimDistance of it (the first there
// claims it), and otherwise gives it up, as it does after kGiveUpSeconds of chasing: the
// fruit leaves its list (until it comes into sight again) and it idles.
class Chase : public FsmState {
 public:
  static constexpr double kPatience = 3;
  static constexpr float kClaimDistance = 1;
  static constexpr double kGiveUpSeconds = 20;

  using FsmState::FsmState;
  void OnInit() override;
  void OnEnter() override;
  void OnCheck() override;
  void OnExit() override;

  std::shared_ptr<Targets> _itemControllers;
  std::shared_ptr<Target> _targetNode;
  kw::Vec2 _targetPosition{0};
  float _speed = 0;

 private:
  void Eat();
  Headway _headway;
  double _startedAt = 0;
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
