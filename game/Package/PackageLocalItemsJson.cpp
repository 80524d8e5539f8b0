/*
 * Turns the carried package and the burning time into JSON text and back. Writing is all or
 * nothing: one unstorable value yields no text. Reading is lenient per entry: ReadPackage hands
 * each array element to ReadEntry, keeps what it accepts and counts the rest. Both directions
 * share IsStorable, so a remain that was written passes the same test when read.
 */
#include "game/Package/PackageLocalItemsJson.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/data/JsonNumber.h"

namespace PackageLocalItemsJson {

namespace {

// Members in insertion order and 32-bit floats, so the text reads like the store's own form.
using StoreJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                       std::uint64_t, float>;

// isfinite turns away NaN and infinity, which JSON has no number for; 0 itself passes.
bool IsStorable(float seconds) { return std::isfinite(seconds) && seconds >= 0; }

// Read with doubles, so that one number too large for a float spoils only its own entry.
std::optional<PackageLocalItem> ReadEntry(const nlohmann::json& entry, std::string& problem) {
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
  // The pointers lead into item, so each accepted number lands in its field at once. A missing
  // member and an unfit one such as 2.5 end alike, with the same problem text.
  for (auto [member, value] : {std::pair{"id", &item.id}, std::pair{"num", &item.num}}) {
    auto it = entry.find(member);
    const std::optional<int> whole = it == entry.end() ? std::nullopt : kw::WholeOf<int>(*it);
    if (!whole) {
      problem = std::string("\"") + member + "\" is not a whole number in range";
      return std::nullopt;
    }
    *value = *whole;
  }
  if (item.num < 1) {
    problem = "\"num\" is below 1";
    return std::nullopt;
  }
  auto remain = entry.find("remain");
  const std::optional<float> seconds = remain == entry.end() ? std::nullopt : kw::FloatOf(*remain);
  if (!seconds || !IsStorable(*seconds)) {
    problem = "\"remain\" is not a number of seconds from 0";
    return std::nullopt;
  }
  item.remain = *seconds;
  return item;
}

}  // namespace

std::optional<std::string> WritePackage(const Package& package) {
  StoreJson list = StoreJson::array();
  for (const auto& item : package) {
    if (!IsStorable(item->remain)) return std::nullopt;
    StoreJson entry = StoreJson::object();
    // An empty uid becomes null; for null, ReadEntry leaves uid at its default.
    entry["uid"] = item->uid.empty() ? StoreJson(nullptr) : StoreJson(item->uid);
    entry["id"] = item->id;
    entry["num"] = item->num;
    entry["remain"] = item->remain;
    list.push_back(std::move(entry));
  }
  return list.dump();
}

std::optional<std::string> WriteBurningTime(float burningTime) {
  // The library would dump NaN or infinity as null, which does not read back as a number.
  if (!std::isfinite(burningTime)) return std::nullopt;
  return StoreJson(burningTime).dump();
}

std::optional<float> ReadBurningTime(const std::string& text) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return std::nullopt;
  return kw::FloatOf(json);
}

ReadResult ReadPackage(const std::string& text) {
  ReadResult result;
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    result.problem = "not JSON";
    return result;
  }
  if (!json.is_array()) {
    result.problem = std::string("not an array but ") + json.type_name();
    return result;
  }
  // From here the package exists even if every entry is dropped, so "[]" gives an empty package
  // and not nothing.
  result.package.emplace();
  for (std::size_t i = 0; i < json.size(); ++i) {
    std::string problem;
    if (std::optional<PackageLocalItem> item = ReadEntry(json[i], problem)) {
      result.package->push_back(std::make_shared<PackageLocalItem>(std::move(*item)));
    } else if (result.dropped++ == 0) {
      // Only the first bad entry sets the text: with entries 1 and 3 bad, problem names entry 1
      // and dropped ends at 2.
      result.problem = "entry " + std::to_string(i) + ": " + problem;
    }
  }
  return result;
}

}  // namespace PackageLocalItemsJson
