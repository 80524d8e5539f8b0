#include "game/Package/PackageLocalItemsJson.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>

namespace PackageLocalItemsJson {

namespace {

// Members in insertion order and 32-bit floats, so the text reads like the store's own form.
using StoreJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                       std::uint64_t, float>;

bool ReadInt(const StoreJson& entry, const char* member, int& value, std::string& problem) {
  auto it = entry.find(member);
  if (it == entry.end() || !it->is_number_integer()) {
    problem = std::string("\"") + member + "\" is not a whole number";
    return false;
  }
  const bool fits = it->is_number_unsigned() ? std::in_range<int>(it->get<std::uint64_t>())
                                             : std::in_range<int>(it->get<std::int64_t>());
  if (!fits) {
    problem = std::string("\"") + member + "\" is out of range";
    return false;
  }
  value = it->get<int>();
  return true;
}

std::optional<PackageLocalItem> ReadEntry(const StoreJson& entry, std::string& problem) {
  if (!entry.is_object()) {
    problem = "not an object";
    return std::nullopt;
  }
  PackageLocalItem item;
  auto uid = entry.find("uid");
  if (uid == entry.end() || !(uid->is_string() || uid->is_null())) {
    problem = "\"uid\" is not a string or null";
    return std::nullopt;
  }
  if (uid->is_string()) item.uid = uid->get<std::string>();
  if (!ReadInt(entry, "id", item.id, problem) || !ReadInt(entry, "num", item.num, problem))
    return std::nullopt;
  auto remain = entry.find("remain");
  if (remain == entry.end() || !remain->is_number()) {
    problem = "\"remain\" is not a number";
    return std::nullopt;
  }
  item.remain = remain->get<float>();
  return item;
}

}  // namespace

std::string WritePackage(const Package& package) {
  StoreJson list = StoreJson::array();
  for (const auto& item : package) {
    StoreJson entry = StoreJson::object();
    entry["uid"] = item->uid.empty() ? StoreJson(nullptr) : StoreJson(item->uid);
    entry["id"] = item->id;
    entry["num"] = item->num;
    entry["remain"] = item->remain;
    list.push_back(std::move(entry));
  }
  return list.dump();
}

std::string WriteBurningTime(float burningTime) { return StoreJson(burningTime).dump(); }

std::optional<Package> ReadPackage(const std::string& text, std::string& problem) {
  const StoreJson json = StoreJson::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    problem = "not JSON";
    return std::nullopt;
  }
  if (!json.is_array()) {
    problem = std::string("not an array but ") + json.type_name();
    return std::nullopt;
  }
  Package package;
  for (std::size_t i = 0; i < json.size(); ++i) {
    std::optional<PackageLocalItem> item = ReadEntry(json[i], problem);
    if (!item) {
      problem = "entry " + std::to_string(i) + ": " + problem;
      return std::nullopt;
    }
    package.push_back(std::make_shared<PackageLocalItem>(std::move(*item)));
  }
  return package;
}

}  // namespace PackageLocalItemsJson
