#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Package/PackageLocalItem.h"

// The package and the burning time as they are kept in the preference store: compact JSON,
// entries as {"uid":..,"id":..,"num":..,"remain":..} in that order, floats as the shortest
// text that reads back the same float, whole ones with ".0" (300 is "300.0").
namespace PackageLocalItemsJson {

using Package = std::vector<std::shared_ptr<PackageLocalItem>>;

std::string WritePackage(const Package& package);
std::string WriteBurningTime(float burningTime);

// The package in `text`; nothing, with `problem` telling why, when the text is not a JSON
// array of entries with members of the right types ("uid" a string or null, "id" and "num"
// whole numbers, "remain" a number).
std::optional<Package> ReadPackage(const std::string& text, std::string& problem);

}  // namespace PackageLocalItemsJson
