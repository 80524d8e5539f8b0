#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/Package/PackageTableItem.h"

namespace kw {
class Resources;
}

// The item table: every kind of item, loaded from the data resource
// "DataTable/Package/PackageTableItemsData".
//
//   {"dataList": [
//     {"kind": "PackageBurningItem", "id": 3, "itemName": "...", "description": "...",
//      "imgPath": "Sprites/Items/Branch", "isCumulative": true, "burningTime": 30},
//     {"kind": "PackageUsableItem", "id": 9, ..., "usingEvent": "PlayerSpeedUpFor10Sec"},
//     {"kind": "PackageWeaponItem", "id": 1, ..., "damage": 2, "weaponPrefab": "StoneWeapon",
//      "minChargingTime": 0.3, "maxChargingTime": 1.5, "maxFlyingSpeed": 12, "flyingTime": 0.6}
//   ]}
//
// "kind" and "id" are required, the other fields keep the record's defaults when left out.
class PackageTableItemsData {
 public:
  static constexpr const char* kResourcePath = "DataTable/Package/PackageTableItemsData";

  // All records in table order.
  std::vector<std::unique_ptr<const PackageTableItem>> dataList;

  // The table of these resources, parsed once per loaded file and shared. Throws
  // kw::DataError naming the file, the record ("dataList[2]") and the field.
  static std::shared_ptr<const PackageTableItemsData> Load(kw::Resources& resources);

  // As Load, but a table that cannot be loaded is reported to the resources (logged the first
  // time, and counted as broken data) and gives nullptr.
  static std::shared_ptr<const PackageTableItemsData> TryLoad(kw::Resources& resources);

  // The first record with this id; nullptr when the table has none, or when the table cannot
  // be loaded (as TryLoad).
  static const PackageTableItem* FindTableItem(kw::Resources& resources, int id);

  // Builds a table from its JSON form; `file` is named by the errors.
  static std::unique_ptr<PackageTableItemsData> FromJson(const nlohmann::json& json, const std::string& file);
};
