// The item table: any file gives a table or a DataError naming the table's file; a table
// holds distinct ids and burning times the flame can use (finite, from 0).

#include <cmath>
#include <set>
#include <string>

#include "engine/data/DataError.h"
#include "engine/data/Resources.h"
#include "game/Package/PackageBurningItem.h"
#include "game/Package/PackageTableItemsData.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = "DataTable/Package/PackageTableItemsData.json";
  try {
    const nlohmann::json json = kw::ParseJsonText(std::string(kwfuzz::Text(data, size)), file);
    const auto table = PackageTableItemsData::FromJson(json, file);
    std::set<int> ids;
    for (const auto& item : table->dataList) {
      KW_FUZZ_CHECK(ids.insert(item->id).second);
      if (const auto* fuel = dynamic_cast<const PackageBurningItem*>(item.get()))
        KW_FUZZ_CHECK(std::isfinite(fuel->burningTime) && fuel->burningTime >= 0);
    }
  } catch (const kw::DataError& e) {
    KW_FUZZ_CHECK(e.file() == file);
  }
  return 0;
}
