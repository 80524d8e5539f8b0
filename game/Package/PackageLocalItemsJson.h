#pragma once

#include <cstddef>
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

// Nothing when a value could not be read back as it is (a remain that is not a finite number
// from 0, a burning time that is not finite): such a package or time is never to be stored. A
// burning time below 0 (a flame that burnt out and has not come back yet) is written as it is.
std::optional<std::string> WritePackage(const Package& package);
std::optional<std::string> WriteBurningTime(float burningTime);
// The burning time in `text`: any JSON number that fits a float, whole or not, below 0 too;
// nothing for anything else (not JSON, not a number, too large).
std::optional<float> ReadBurningTime(const std::string& text);

struct ReadResult {
  // Nothing when the text is not a JSON array at all.
  std::optional<Package> package;
  // Entries left out because they could not be read, and why the first of them was.
  std::size_t dropped = 0;
  std::string problem;
};

// The package in `text`. An entry is an object with "uid" a string or null, "id" and "num"
// whole numbers (4.0 reads as 4; num at least 1) and "remain" a finite number from 0; an entry
// that is not one is left out and counted, the others are kept in order.
ReadResult ReadPackage(const std::string& text);

}  // namespace PackageLocalItemsJson
