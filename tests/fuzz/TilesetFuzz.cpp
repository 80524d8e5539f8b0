// Tilesets: the fixture glade's map with any tileset gives a map or a DataError naming the map
// or the tileset; a map that reads is built with the glade's classes and runs a few frames.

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

const nlohmann::json& GladeMap() {
  static const nlohmann::json map = [] {
    std::ifstream in(KW_FIXTURES_DIR "/map/Maps/Glade.tmj");
    return kw::ParseJsonText(std::string(std::istreambuf_iterator<char>(in), {}), "Maps/Glade.tmj");
  }();
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::LogCapture quiet;
  const std::string text(kwfuzz::Text(data, size));
  kw::World world({.registry = &Registry(), .resourceRoots = {KW_FIXTURES_DIR "/map"}});
  kw::AddEngineSystems(world);
  nlohmann::json objects;
  try {
    const kw::TiledMap map = kw::ReadTiledMap(GladeMap(), "Maps/Glade.tmj", [&](const std::string&) {
      return kw::ParseJsonText(text, "Glade.tsj");
    });
    const auto classes = kw::MapClasses::Read(*world.resources().RequireJson("Maps/Classes"), "Maps/Classes.json");
    objects = kw::BuildMapObjects(map, classes, "Glade");
  } catch (const kw::DataError& e) {
    KW_FUZZ_CHECK(e.file() == "Maps/Glade.tmj" || e.file() == "Glade.tsj");
    return 0;
  }
  world.Instantiate(kw::Template("Maps/Glade", "Maps/Glade.tmj", objects));
  for (int frame = 0; frame < 3; ++frame) world.Frame(0.02f);
  return 0;
}
