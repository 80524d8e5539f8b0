/*
 * Turns a Tiled map and its class table into a Template and instantiates it under the component's
 * own transform when the component wakes. The template is complete before anything is
 * instantiated, so a DataError while reading leaves the scene untouched and goes to the resources'
 * failure report.
 */
#include "engine/map/TiledMapLoader.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataError.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/map/TiledMap.h"
#include "engine/map/TiledScene.h"
#include "engine/scene/World.h"

namespace kw {

void TiledMapLoader::Reflect(TypeBuilder<TiledMapLoader>& t) {
  t.Field("map", &TiledMapLoader::map).Field("classes", &TiledMapLoader::classes);
}

Template LoadMapTemplate(World& world, const std::string& map, const std::string& classes) {
  const std::string file = map + ".tmj";
  const auto path = world.resources().FindFile(map, ".tmj");
  if (!path) throw DataError(file, "", "", "no such map");
  const TiledMap tiled = ReadTiledMapFile(*path, file);
  const MapClasses table = MapClasses::Read(*world.resources().RequireJson(classes), classes + ".json");
  // "Maps/Forest" gives "Forest"; without a slash, npos + 1 wraps to 0 and the whole path is kept.
  const std::string name = map.substr(map.find_last_of('/') + 1);
  return Template(map, file, BuildMapObjects(tiled, table, name));
}

void TiledMapLoader::Awake() {
  try {
    const Template tmpl = LoadMapTemplate(world(), map, classes);
    world().Instantiate(tmpl, &transform());
  } catch (const DataError& e) {
    world().resources().ReportFailure(e);
  }
}

void RegisterMapComponents(ComponentRegistry& registry) { registry.Add<TiledMapLoader>("TiledMapLoader"); }

}  // namespace kw
