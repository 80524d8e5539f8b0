#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "game/GameEntity.h"

namespace kw {
class Animator;
class Body;
class Collider;
class SceneObject;
class World;
}  // namespace kw

// Puts the main camera over `at` at once (its distance kept).
void SnapMainCamera(kw::World& world, kw::Vec3 at);

// The walking light tower: travels the loop of the children of "LightTowerWayPoint", rests
// `restTime` seconds at those tagged "Stop", and stops as long again when the huge terror
// hits it (nothing else can). While it rests a player walking up to it gets HUD interactive
// button 0, which takes the player inside, to "TelePoint".
class LightTowerController : public GameEntity {
 public:
  static void Reflect(kw::TypeBuilder<LightTowerController>& t) {
    GameEntity::Reflect(t);
    t.Field("speed", &LightTowerController::speed)
        .Field("restTime", &LightTowerController::restTime)
        .Field("_isResting", &LightTowerController::_isResting)
        .Field("_isHurt", &LightTowerController::_isHurt)
        .Operation("EnterTower", &LightTowerController::EnterTower);
  }

  struct WayPoint {
    kw::Handle<kw::SceneObject> point;
    bool isStop = false;
  };

  // Every hit is absorbed; one by the huge terror stops the tower for `restTime` seconds.
  bool OnHurt(GameEntity* attacker, kw::Vec2 direction, float damage) override;
  // Takes the player inside the tower.
  void EnterTower();
  kw::Routine Rest();

  bool isResting() const { return _isResting; }
  bool isHurt() const { return _isHurt; }
  const std::vector<WayPoint>& points() const { return _points; }
  std::size_t pointNode() const { return _pointNode; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerEnter(kw::Collider& other) override;
  void OnTriggerExit(kw::Collider& other) override;

  float speed = 1;
  float restTime = 15;

 private:
  static constexpr float kArrival = 0.3f;

  void NextPoint();
  void SetAll(int value);
  void ShowButton(bool shown);

  float _mRestTime = 0;
  std::vector<WayPoint> _points;
  std::size_t _pointNode = 0;
  kw::Handle<kw::Body> _rigidbody;
  kw::Handle<kw::SceneObject> _interactiveButton;
  bool _isResting = false;
  bool _isHurt = false;
  kw::Handle<kw::Animator> _animator;
  std::function<void(kw::Vec2, float)> _moveToDestination;  // the entity's, from the blackboard
};
