/*
 * Parses the item table strictly from JSON and shares the result between callers. Load fetches the
 * JSON and looks for a table already built from that same object; failing that, FromJson builds
 * one, giving each record its own RecordReader, which ReadRecord uses to fill the class that the
 * kind names. A single bad record throws kw::DataError and no table results. TryLoad turns that
 * exception into a report and nullptr, and FindTableItem builds on it for lookups by id.
 */
#include "game/Package/PackageTableItemsData.h"

#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Resources.h"
#include "game/Package/PackageBurningItem.h"
#include "game/Package/PackageUsableItem.h"
#include "game/Package/PackageWeaponItem.h"

namespace {

// Reads the fields of one record and remembers which keys it took, so that a key no
// kind has (a typo) is an error and not silently ignored.
class RecordReader {
 public:
  // Only references to the record and the file name are kept, so both must outlive the reader; the
  // path is its own copy.
  RecordReader(const nlohmann::json& record, const std::string& file, std::string path)
      : record_(record), file_(file), path_(std::move(path)) {}

  template <class T>
  void Read(const char* field, T& value) {
    // The key is noted before the lookup, so a field that is left out still counts as known, and
    // value keeps its default.
    used_.insert(field);
    auto it = record_.find(field);
    if (it == record_.end()) return;
    kw::FieldReader reader(file_, path_, field);
    kw::FieldCodec<T>::Read(value, *it, reader);
  }

  template <class T>
  void Require(const char* field, T& value) {
    if (!record_.contains(field)) Fail(field, "missing");
    Read(field, value);
  }

  // Call it only after every Read and Require for the record, since it compares against the keys
  // taken so far. A "damage" on a PackageUsableItem is rejected because that branch of ReadRecord
  // does not ask for it.
  void RejectUnknownKeys() const {
    for (const auto& [key, value] : record_.items())
      if (!used_.contains(key)) Fail(key, "not a field of this kind of record");
  }

  [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
    throw kw::DataError(file_, path_, field, problem);
  }

 private:
  const nlohmann::json& record_;
  const std::string& file_;
  std::string path_;
  std::set<std::string> used_;
};

void ReadCommon(RecordReader& reader, PackageTableItem& item) {
  reader.Require("id", item.id);
  reader.Read("itemName", item.itemName);
  reader.Read("description", item.description);
  reader.Read("imgPath", item.imgPath);
  reader.Read("isCumulative", item.isCumulative);
}

std::unique_ptr<PackageTableItem> ReadRecord(RecordReader& reader, const std::string& kind) {
  if (kind == "PackageBurningItem") {
    auto item = std::make_unique<PackageBurningItem>();
    ReadCommon(reader, *item);
    reader.Read("burningTime", item->burningTime);
    if (item->burningTime < 0) reader.Fail("burningTime", "a burning time below 0");
    return item;
  }
  if (kind == "PackageUsableItem") {
    auto item = std::make_unique<PackageUsableItem>();
    ReadCommon(reader, *item);
    reader.Read("usingEvent", item->usingEvent);
    return item;
  }
  if (kind == "PackageWeaponItem") {
    auto item = std::make_unique<PackageWeaponItem>();
    ReadCommon(reader, *item);
    reader.Read("damage", item->damage);
    reader.Read("minChargingTime", item->minChargingTime);
    reader.Read("maxChargingTime", item->maxChargingTime);
    reader.Read("weaponPrefab", item->weaponPrefab);
    reader.Read("maxFlyingSpeed", item->maxFlyingSpeed);
    reader.Read("flyingTime", item->flyingTime);
    return item;
  }
  reader.Fail("kind",
              "unknown kind \"" + kind +
                  "\" (expected \"PackageBurningItem\", \"PackageWeaponItem\" or \"PackageUsableItem\")");
}

// One parsed table per loaded file: a world's resources hand out the same JSON object on
// every load, so the table is shared for as long as that JSON lives.
struct CachedTable {
  // Weak, so that the cache does not keep the JSON alive; its expiry marks the table as ready to
  // be discarded.
  std::weak_ptr<const nlohmann::json> source;
  std::shared_ptr<const PackageTableItemsData> table;
};
std::vector<CachedTable>& Cache() {
  static std::vector<CachedTable> cache;
  return cache;
}

}  // namespace

std::unique_ptr<PackageTableItemsData> PackageTableItemsData::FromJson(const nlohmann::json& json,
                                                                       const std::string& file) {
  if (!json.is_object()) kw::FieldReader(file, "", "").Expected("an object with \"dataList\"", json);
  for (const auto& [key, value] : json.items())
    if (key != "dataList") throw kw::DataError(file, "", key, "not a field of the item table");
  auto list = json.find("dataList");
  if (list == json.end()) throw kw::DataError(file, "", "dataList", "missing");
  if (!list->is_array()) kw::FieldReader(file, "", "dataList").Expected("an array of records", *list);

  auto data = std::make_unique<PackageTableItemsData>();
  std::set<int> ids;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& record = (*list)[i];
    const std::string path = "dataList[" + std::to_string(i) + "]";
    if (!record.is_object()) kw::FieldReader(file, path, "").Expected("a record object", record);
    RecordReader reader(record, file, path);
    std::string kind;
    reader.Require("kind", kind);
    std::unique_ptr<PackageTableItem> item = ReadRecord(reader, kind);
    reader.RejectUnknownKeys();
    // insert reports false for an id already seen: with ids 3, 9, 3 the error names dataList[2],
    // the later record.
    if (!ids.insert(item->id).second)
      reader.Fail("id", "the id " + std::to_string(item->id) + " is already used by an earlier record");
    data->dataList.push_back(std::move(item));
  }
  return data;
}

std::shared_ptr<const PackageTableItemsData> PackageTableItemsData::Load(kw::Resources& resources) {
  std::shared_ptr<const nlohmann::json> json = resources.RequireJson(kResourcePath);
  auto& cache = Cache();
  std::erase_if(cache, [](const CachedTable& c) { return c.source.expired(); });
  // The comparison is by object identity, not content: equal JSON loaded as another object gets
  // its own table.
  for (const CachedTable& c : cache)
    if (c.source.lock() == json) return c.table;
  std::shared_ptr<const PackageTableItemsData> table = FromJson(*json, std::string(kResourcePath) + ".json");
  // Reached only if FromJson did not throw, so a broken table is not cached and the next Load
  // parses it again.
  cache.push_back({json, table});
  return table;
}

// Only kw::DataError is caught; other exceptions pass through to the caller.
std::shared_ptr<const PackageTableItemsData> PackageTableItemsData::TryLoad(kw::Resources& resources) {
  try {
    return Load(resources);
  } catch (const kw::DataError& error) {
    resources.ReportFailure(error);
    return nullptr;
  }
}

// The returned pointer owns nothing. It outlives the local table pointer because the cache holds
// the table too, until a later Load finds its JSON expired; do not keep it beyond the life of that
// JSON.
const PackageTableItem* PackageTableItemsData::FindTableItem(kw::Resources& resources, int id) {
  const std::shared_ptr<const PackageTableItemsData> table = TryLoad(resources);
  if (!table) return nullptr;
  for (const auto& item : table->dataList)
    if (item->id == id) return item.get();
  return nullptr;
}
