#pragma once

#include <string>

#include "game/Package/PackageTableItem.h"

// A prop: using one fires `usingEvent` on the event bus.
class PackageUsableItem : public PackageTableItem {
 public:
  PackageUsableItem() : PackageTableItem(ItemType::Prop) {}

  std::string usingEvent;
};
