#pragma once

#include "game/Weapon/WeaponBasic.h"

// A stone: a living wood it hits takes 1 extra damage without knock-back first.
class StoneWeapon : public WeaponBasic {
 public:
  bool OnHittingEntity(GameEntity& entity) override;
};
