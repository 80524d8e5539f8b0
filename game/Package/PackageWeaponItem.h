#pragma once

#include <string>

#include "game/Package/PackageTableItem.h"

// A throwable weapon. A throw's strength is min(1, charge / maxChargingTime); it flies at
// maxFlyingSpeed x strength for flyingTime x max(0.7, strength) seconds.
class PackageWeaponItem : public PackageTableItem {
 public:
  PackageWeaponItem() : PackageTableItem(ItemType::Weapon) {}

  float damage = 0;
  float minChargingTime = 1;  // a shorter charge throws nothing
  float maxChargingTime = 2;
  std::string weaponPrefab;  // template under "Prefabs/Weapon/", and its pool kind
  float maxFlyingSpeed = 1;
  float flyingTime = 3;
};
