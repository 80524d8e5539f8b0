// Project settings: any settings are read or refused with a DataError naming the file; what
// reads answers every question about layers, tags and scenes within its own bounds.

#include <string>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::LogCapture quiet;
  try {
    const kw::ProjectSettings settings = kw::ProjectSettings::FromJson(
        kw::ParseJsonText(std::string(kwfuzz::Text(data, size)), "Settings/Project.json"), "Settings/Project.json");
    for (int layer = -1; layer <= kw::ProjectSettings::kLayerCount; ++layer) {
      const std::string& name = settings.LayerName(layer);
      if (!name.empty()) KW_FUZZ_CHECK(settings.LayerFromName(name).has_value());
      for (int other = -1; other <= kw::ProjectSettings::kLayerCount; ++other) settings.LayersCollide(layer, other);
    }
    for (const std::string& tag : settings.tags()) KW_FUZZ_CHECK(settings.IsTag(tag));
    for (const std::string& layer : settings.sortingLayers()) {
      const auto index = settings.SortingLayerIndex(layer);
      KW_FUZZ_CHECK(index && *index >= 0 && static_cast<std::size_t>(*index) < settings.sortingLayers().size());
    }
  } catch (const kw::DataError& e) {
    KW_FUZZ_CHECK(e.file() == "Settings/Project.json");
  }
  return 0;
}
