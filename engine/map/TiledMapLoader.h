#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace kw {

template <class T>
class TypeBuilder;
class ComponentRegistry;
class Template;

// Builds a map made in Tiled into the scene when it is created: the map `map` (a resource
// path, "Maps/Forest" for Maps/Forest.tmj) with the object classes of `classes` (a JSON
// resource, "Maps/Classes"), as one child object named after the map (see TiledScene.h).
// Bad map data is logged as one error naming the file, the layer and the object, and nothing
// of the map is built.
class TiledMapLoader : public Component {
 public:
  static void Reflect(TypeBuilder<TiledMapLoader>& t);

  std::string map;
  std::string classes = "Maps/Classes";

  void Awake() override;
};

// The map's objects as a template (throws DataError naming the map's file).
Template LoadMapTemplate(World& world, const std::string& map, const std::string& classes);

void RegisterMapComponents(ComponentRegistry& registry);

}  // namespace kw
