#pragma once

#include "game/Package/PackageTableItem.h"

// Fuel: using one adds its burning time to the player's.
class PackageBurningItem : public PackageTableItem {
 public:
  PackageBurningItem() : PackageTableItem(ItemType::Burning) {}

  float burningTime = 0;  // seconds one item carries
};
