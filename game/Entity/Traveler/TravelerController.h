#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "game/GameEntity.h"

namespace kw {
class Collider;
class SceneObject;
}  // namespace kw
class EnemyBasic;
class dialog;

// The traveler: harmless, never hurt. A player standing near it gets HUD interactive button
// `idx`, unless an enemy is near too. What the button starts is bound in the scene data (the
// dialogue flowchart's block); its own handler ShowDialog does nothing.
class TravelerController : public GameEntity {
 public:
  static void Reflect(kw::TypeBuilder<TravelerController>& t) {
    GameEntity::Reflect(t);
    t.Field("idx", &TravelerController::idx);
  }

  bool OnHurt(GameEntity* attacker, kw::Vec2 direction, float damage) override;
  void ShowDialog() {}
  // The button is shown exactly while the player is near and no enemy is.
  void Check();

  bool isHiding() const { return _isHiding; }
  bool isPlayerInRange() const { return _isPlayerInRange; }
  std::size_t enemiesInRange() const { return _enemyInRange.size(); }

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(kw::Collider& other) override;
  void OnTriggerExit(kw::Collider& other) override;

  int idx = 1;

 private:
  std::vector<kw::Handle<EnemyBasic>> _enemyInRange;
  kw::Handle<kw::SceneObject> _interactiveButton;
  bool _isHiding = false;
  bool _isPlayerInRange = false;
  kw::Handle<dialog> _dialog;
};
