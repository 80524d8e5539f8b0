#pragma once

#include "game/GameEntity.h"

// Base of every enemy. Switched off (dead or back in its pool), it lets go of the weapons
// stuck in its child "WeaponPool": they end inactive, with a dynamic body, under the weapon
// pool's object, and are not handed out again.
class EnemyBasic : public GameEntity {
 public:
  void OnDisable() override;
};
