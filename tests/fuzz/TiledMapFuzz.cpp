// Tiled maps: any file gives a map or a DataError naming the map or its tileset; a map that
// reads is built with the fixture glade's classes into a world, which runs a few frames.

#include <fstream>
#include <iterator>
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

// The fixture's tileset, the one source a fuzzed map may name.
const nlohmann::json& Glade() {
  static const nlohmann::json tileset = [] {
    std::ifstream in(KW_FIXTURES_DIR "/map/Maps/Glade.tsj");
    return kw::ParseJsonText(std::string(std::istreambuf_iterator<char>(in), {}), "Glade.tsj");
  }();
  return tileset;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::LogCapture quiet;
  const std::string text(kwfuzz::Text(data, size));
  kw::World world({.registry = &Registry(), .resourceRoots = {KW_FIXTURES_DIR "/map"}});
  kw::AddEngineSystems(world);
  nlohmann::json objects;
  try {
    const kw::TiledMap map = kw::ReadTiledMap(
        kw::ParseJsonText(text, "Maps/Fuzz.tmj"), "Maps/Fuzz.tmj", [&](const std::string& source) {
          if (source != "Glade.tsj")
            throw kw::DataError("Maps/Fuzz.tmj", "", "tilesets.source", "no tileset " + source);
          return Glade();
        });
    const auto classes =
        kw::MapClasses::Read(*world.resources().RequireJson("Maps/Classes"), "Maps/Classes.json");
    objects = kw::BuildMapObjects(map, classes, "Fuzz");
  } catch (const kw::DataError& e) {
    KW_FUZZ_CHECK(e.file() == "Maps/Fuzz.tmj" || e.file() == "Glade.tsj");
    return 0;
  }
  // What was built is a scene tree the object builder takes (or refuses with a DataError it logs).
  world.Instantiate(kw::Template("Maps/Fuzz", "Maps/Fuzz.tmj", objects));
  for (int frame = 0; frame < 3; ++frame) world.Frame(0.02f);
  return 0;
}
