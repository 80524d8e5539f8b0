// Map class tables: any table is read or refused with a DataError naming it; the fixture
// glade built with a table that reads is a scene tree the world takes, and runs a few frames.

#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataError.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/map/TiledMap.h"
#include "engine/map/TiledScene.h"
#include "engine/scene/World.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const kw::ComponentRegistry& Registry() {
  static kw::ComponentRegistry registry;
  static const bool filled = [] {
    kw::RegisterEngineComponents(registry);
    return true;
  }();
  (void)filled;
  return registry;
}

const kw::TiledMap& Glade() {
  static const kw::TiledMap map = kw::ReadTiledMapFile(KW_FIXTURES_DIR "/map/Maps/Glade.tmj", "Maps/Glade.tmj");
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::LogCapture quiet;
  kw::World world({.registry = &Registry(), .resourceRoots = {KW_FIXTURES_DIR "/map"}});
  kw::AddEngineSystems(world);
  nlohmann::json objects;
  try {
    const auto classes = kw::MapClasses::Read(kw::ParseJsonText(std::string(kwfuzz::Text(data, size)), "Maps/Fuzz.json"),
                                              "Maps/Fuzz.json");
    objects = kw::BuildMapObjects(Glade(), classes, "Glade");
  } catch (const kw::DataError& e) {
    KW_FUZZ_CHECK(e.file() == "Maps/Fuzz.json" || e.file() == "Maps/Glade.tmj");
    return 0;
  }
  world.Instantiate(kw::Template("Maps/Glade", "Maps/Glade.tmj", objects));
  for (int frame = 0; frame < 3; ++frame) world.Frame(0.02f);
  return 0;
}
