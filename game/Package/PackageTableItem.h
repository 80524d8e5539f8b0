#pragma once

#include <string>

#include "game/Package/ItemType.h"

// One kind of item in the item table. Every record is one of the three kinds
// (PackageBurningItem, PackageWeaponItem, PackageUsableItem); the kind fixes `type`.
// Records belong to the loaded table and are read-only; everything else keeps an id or a
// pointer to one.
class PackageTableItem {
 public:
  virtual ~PackageTableItem() = default;

  int id = 0;
  std::string itemName;
  const ItemType type;
  std::string description;
  std::string imgPath;  // sprite resource path
  // Carried items of this kind share one package entry with a count.
  bool isCumulative = false;

 protected:
  explicit PackageTableItem(ItemType kindType) : type(kindType) {}
};
