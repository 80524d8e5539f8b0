#pragma once

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "game/GameEntity.h"

namespace kw {
class Image;
}
class LifeLineController;

// The player's burning life: the burning time burns down every physics step, every hit is
// taken out of it, the HUD flame flashes on a hit, and a burnt-out player hurts itself
// until the hit lands and it dies.
class PlayerHealthController : public GameEntity {
 public:
  static void Reflect(kw::TypeBuilder<PlayerHealthController>& t) {
    GameEntity::Reflect(t);
    t.Field("burningSpeed", &PlayerHealthController::burningSpeed);
  }

  // Listener of "UseBurningItem": the life line glides to the burning time.
  void UseBurningItem();
  // One physics step of burning.
  void BurnItem();
  // The hit flash of the HUD flame.
  kw::Routine FireSlash();

  bool OnHurt(GameEntity* attacker, kw::Vec2 direction, float damage) override;
  void OnDie() override;

  void Start() override;
  void FixedUpdate() override { BurnItem(); }

  float burningSpeed = 1;

 private:
  kw::Handle<LifeLineController> _lifeLine;
  kw::Handle<kw::Image> _fire;
};
