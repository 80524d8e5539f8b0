#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/map/TiledMap.h"

namespace kw {

// What the map's object classes become, a JSON table (docs/MAP.md):
//   {"classes": {
//     "Bush": {"template": "Prefabs/Enemy/Bush"},
//     "Item": {"template": "Prefabs/DroppedItem/DroppedItem",
//              "properties": {"item": "DroppedItemController.tableItemId"},
//              "set": {"DroppedItemController.isShotOnEnable": false}},
//     "Stop": {"object": {"tag": "Stop"}}}}
// `template` makes a template instance, `object` a plain object with those keys (tag, layer,
// components). `properties` gives short names for "Component.field"; `set` fixes field values
// before the object's own properties.
struct MapClass {
  std::string templatePath;
  nlohmann::json object;  // when there is no template
  std::map<std::string, std::string> aliases;
  nlohmann::json set = nlohmann::json::object();
};

struct MapClasses {
  std::map<std::string, MapClass, std::less<>> byName;

  // Throws DataError naming `file`, the class and the field.
  static MapClasses Read(const nlohmann::json& json, const std::string& file);
};

// The map as one object tree in the scene format (docs/ARCHITECTURE.md, "Data"), its root
// named `rootName`. Cell (c, r) of the map lies at world (c, -r) x unitsPerTile, less the
// origin (map properties "unitsPerTile", default 1, and "originX"/"originY" in tiles, default
// the map's centre).
//  - "Ground": a sprite for every tile with a "sprite" property (layer properties
//    "sortingLayer", "sortingOrder", "standing": drawn from the tile's foot with the depth of
//    its height; "edgesOnly": only tiles beside walkable ground), and the NavMeshSurface of
//    every walkable cell: a cell with a tile and none whose "blocked" property is true.
//  - "Walls": static boxes over every other cell, merged into rectangles, and around the map.
//  - One object per object layer, named after it, holding its objects in order. An object of
//    class "Obstacle" is solid and cut out of the walkable area (rectangles, circles, and
//    polygons or ellipses as strips of boxes; property "sprite" draws it); the others are made
//    as their class says, named after the object (or the class), their properties set as
//    component fields ("Component.field", an alias, or "tag", "layer", "active").
// Throws DataError naming the map's file, the layer and the object.
nlohmann::json BuildMapObjects(const TiledMap& map, const MapClasses& classes, const std::string& rootName);

}  // namespace kw
