#pragma once

#include "game/Weapon/WeaponBasic.h"

// A spear: stays stuck in an entity that has a "WeaponPool".
class LivingWoodSpearWeapon : public WeaponBasic {
 public:
  bool OnHittingEntity(GameEntity& entity) override { return StickInto(entity); }
};
