#pragma once

#include "game/Weapon/WeaponBasic.h"

// A stick: whatever it hits dissolves and is switched off (without dying); it stays stuck
// in an entity that has a "WeaponPool".
class NiceStickWeapon : public WeaponBasic {
 public:
  bool OnHittingEntity(GameEntity& entity) override;
};
