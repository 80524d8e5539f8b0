#pragma once

// What using an item does; fixed by the kind of its record.
enum class ItemType {
  Burning = 0,  // PackageBurningItem: fuel for the flame
  Weapon = 1,   // PackageWeaponItem: thrown at enemies
  Prop = 2,     // PackageUsableItem: fires an event when used
};
