// The package as kept in the preference store: any text reads without a throw; every entry
// read holds numbers the game can use (a whole id, num from 1, a finite remain from 0); what
// was read writes back and reads again as the same entries with nothing dropped.

#include <cmath>
#include <string>

#include "game/Package/PackageLocalItemsJson.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(kwfuzz::Text(data, size));
  const PackageLocalItemsJson::ReadResult read = PackageLocalItemsJson::ReadPackage(text);
  if (!read.package) return 0;
  for (const auto& entry : *read.package) {
    KW_FUZZ_CHECK(entry->num >= 1);
    KW_FUZZ_CHECK(std::isfinite(entry->remain) && entry->remain >= 0);
  }
  const std::optional<std::string> written = PackageLocalItemsJson::WritePackage(*read.package);
  KW_FUZZ_CHECK(written.has_value());
  const PackageLocalItemsJson::ReadResult again = PackageLocalItemsJson::ReadPackage(*written);
  KW_FUZZ_CHECK(again.package.has_value() && again.dropped == 0);
  KW_FUZZ_CHECK(again.package->size() == read.package->size());
  for (std::size_t i = 0; i < read.package->size(); ++i) {
    const PackageLocalItem& a = *(*read.package)[i];
    const PackageLocalItem& b = *(*again.package)[i];
    KW_FUZZ_CHECK(a.uid == b.uid && a.id == b.id && a.num == b.num && a.remain == b.remain);
  }
  KW_FUZZ_CHECK(PackageLocalItemsJson::WritePackage(*again.package) == written);
  return 0;
}
