#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace kw {

// A map made in the Tiled editor, saved in its JSON map format (.tmj): orthogonal, finite,
// tile layers with CSV (array) data, object layers, custom properties; tilesets embedded or
// in their own JSON files (.tsj). Read into plain records; coordinates stay Tiled's pixels
// (y grows downwards), the scene builder turns them into world units.

// A custom property. `type` is Tiled's: "string", "int", "float", "bool", "color", "file" or
// "object"; `value` is checked against it ("color" is "#AARRGGBB" text, "object" an object id).
struct TiledProperty {
  std::string name;
  std::string type;
  nlohmann::json value;
};

// Properties in file order, looked up by name.
struct TiledProperties {
  std::vector<TiledProperty> list;

  const TiledProperty* Find(std::string_view name) const;
  bool Bool(std::string_view name, bool fallback) const;
  double Number(std::string_view name, double fallback) const;
  std::string String(std::string_view name, std::string_view fallback) const;
};

struct TiledTile {
  int id = 0;         // local to its tileset
  std::string type;   // the tile's class
  std::string image;  // image collections only
  TiledProperties properties;
};

struct TiledTileset {
  std::uint32_t firstGid = 1;
  std::string name;
  std::string source;  // the .tsj file it was read from, or "" when embedded
  int tileCount = 0;
  int tileWidth = 0, tileHeight = 0;
  std::map<int, TiledTile> tiles;  // tiles with a class or properties
  TiledProperties properties;
};

struct TiledObject {
  enum class Shape { Rectangle, Point, Ellipse, Polygon, Polyline, Tile };
  int id = 0;
  std::string name;
  std::string type;  // the object's class ("type" before Tiled 1.9, "class" in 1.9)
  Shape shape = Shape::Rectangle;
  Vec2 position{0};  // the top-left corner (a tile object: its bottom-left), or the point
  Vec2 size{0};
  float rotation = 0;  // degrees, clockwise
  bool visible = true;
  std::vector<Vec2> points;  // polygons and polylines, relative to `position`
  std::uint32_t gid = 0;     // tile objects, flip bits cleared
  TiledProperties properties;
};

struct TiledLayer {
  enum class Kind { Tiles, Objects, Image };
  int id = 0;
  std::string name;  // a layer inside a group is named "Group/Layer"
  std::string type;  // the layer's class (Tiled 1.9 and later)
  Kind kind = Kind::Tiles;
  bool visible = true;
  float opacity = 1;
  Vec2 offset{0};  // pixels
  // Tile layers: width x height global tile ids, row by row from the top; 0 is no tile.
  int width = 0, height = 0;
  std::vector<std::uint32_t> data;
  // Object layers, in file order (Tiled's order in the layer).
  std::vector<TiledObject> objects;
  TiledProperties properties;

  std::uint32_t At(int column, int row) const { return data[static_cast<std::size_t>(row * width + column)]; }
};

struct TiledMap {
  std::string file;                    // as errors name it
  int width = 0, height = 0;           // in tiles
  int tileWidth = 0, tileHeight = 0;   // pixels
  std::vector<TiledTileset> tilesets;  // by firstGid
  std::vector<TiledLayer> layers;      // bottom to top, groups flattened
  TiledProperties properties;

  struct TileRef {
    const TiledTileset* tileset = nullptr;
    int localId = 0;
    const TiledTile* tile = nullptr;  // nullptr when the tile has no class or properties
  };
  // The tile a global id names (flip bits ignored); nothing for 0.
  std::optional<TileRef> Tile(std::uint32_t gid) const;
  const TiledLayer* Layer(std::string_view name) const;
};

// The bits Tiled sets in a global tile id for flipped and rotated tiles.
inline constexpr std::uint32_t kTiledFlipBits = 0xF0000000u;

// Reads the JSON of an external tileset named by a map's "source"; it throws DataError
// itself when the file is missing or broken.
using TilesetSource = std::function<nlohmann::json(const std::string& source)>;

// Reads a parsed map. Every problem (a missing or mistyped field, an unsupported format, a tile
// id beyond every tileset, a property whose value does not match its type) throws DataError
// naming `file`, the layer and object ("Entities/Nest (id 12)") and the field.
TiledMap ReadTiledMap(const nlohmann::json& json, const std::string& file, const TilesetSource& tilesets);

// Reads a map file; external tilesets are read relative to it. `shownName` names the file
// in errors (the resource path, "Maps/Forest.tmj").
TiledMap ReadTiledMapFile(const std::filesystem::path& path, const std::string& shownName);

}  // namespace kw
