/*
 * Turns parsed Tiled JSON into the plain records of TiledMap and checks each value as it is read.
 * A Place carries the file name and the path of the element being read; its Fail throws DataError,
 * so reading ends at the first problem. ReadTiledMap takes the map's size and properties first,
 * then the tilesets, then the layers, because ReadLayers checks layer sizes against the map and
 * tile ids against the tilesets. ReadTiledMapFile adds the file access and hands ReadTiledMap a
 * callback that loads external tilesets. The lookups at the end work on the finished records and
 * report a miss with a fallback, a null pointer or an empty optional.
 */
#include "engine/map/TiledMap.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/data/DataError.h"
#include "engine/data/Resources.h"

namespace kw {

namespace {

using Json = nlohmann::json;

// Words a value for the "found ..." half of an error. Arrays and objects are named by kind alone,
// so a large one does not flood the message.
std::string Describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      return "the string \"" + v.get<std::string>() + "\"";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      // Signed, unsigned and float numbers all end here and are shown as JSON writes them, such as
      // "the number 2.5".
      return "the number " + v.dump();
  }
}

// Where in the file a value is read from: the errors name it.
struct Place {
  // Held by reference: a Place must not outlive the string it was made from.
  const std::string& file;
  std::string path;  // layer and object

  // Never returns, so callers go on with the checked value without an else branch.
  [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
    throw DataError(file, path, field, problem);
  }

  // An explicit null counts as present here, unlike in Optional; the type check that callers run
  // next then refuses it with "found null". The reference points into the parsed document.
  const Json& Member(const Json& object, const char* key) const {
    auto it = object.find(key);
    if (it == object.end()) Fail(key, "missing");
    return *it;
  }
  // Treats a null value like a missing key, so the ...Or readers give their fallback for both.
  const Json* Optional(const Json& object, const char* key) const {
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
  }

  // Goes through double so that a whole number written as 3.0 is taken as 3, while 3.5 is refused.
  // Both bounds are inclusive and must lie within int; doubles hold such values exactly, so the
  // comparison loses nothing.
  int Int(const Json& v, const std::string& field, long long min, long long max) const {
    if (!v.is_number()) Fail(field, "expected a whole number, found " + Describe(v));
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) Fail(field, "expected a whole number, found " + Describe(v));
    // Has to come before the cast: converting a double outside the range of int is undefined.
    if (d < static_cast<double>(min) || d > static_cast<double>(max))
      Fail(field, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                      ", found " + Describe(v));
    return static_cast<int>(d);
  }
  int IntAt(const Json& object, const char* key, long long min, long long max) const {
    return Int(Member(object, key), std::string(key), min, max);
  }
  // The fallback is returned as given, without the range check.
  int IntOr(const Json& object, const char* key, int fallback, long long min, long long max) const {
    const Json* v = Optional(object, key);
    return v ? Int(*v, std::string(key), min, max) : fallback;
  }
  float Float(const Json& v, const std::string& field) const {
    if (!v.is_number()) Fail(field, "expected a number, found " + Describe(v));
    const double d = v.get<double>();
    // Bounds the magnitude in both directions; 1e9 itself still passes.
    if (!std::isfinite(d) || std::abs(d) > 1e9)
      Fail(field, "expected a number below 1e9, found " + Describe(v));
    return static_cast<float>(d);
  }
  float FloatOr(const Json& object, const char* key, float fallback) const {
    const Json* v = Optional(object, key);
    return v ? Float(*v, key) : fallback;
  }
  std::string String(const Json& v, const std::string& field) const {
    if (!v.is_string()) Fail(field, "expected a string, found " + Describe(v));
    return v.get<std::string>();
  }
  std::string StringOr(const Json& object, const char* key, const std::string& fallback = "") const {
    const Json* v = Optional(object, key);
    return v ? String(*v, key) : fallback;
  }
  bool BoolOr(const Json& object, const char* key, bool fallback) const {
    const Json* v = Optional(object, key);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(key, "expected true or false, found " + Describe(*v));
    return v->get<bool>();
  }
  const Json& Array(const Json& object, const char* key) const {
    const Json& v = Member(object, key);
    if (!v.is_array()) Fail(key, "expected an array, found " + Describe(v));
    return v;
  }
  void RequireObject(const Json& v, const std::string& field) const {
    if (!v.is_object()) Fail(field, "expected an object, found " + Describe(v));
  }
};

// Accepts "#RRGGBB" (7 characters) and "#AARRGGBB" (9). The scene builder parses the digit pairs
// of a colour without checking them again, so it relies on this test. The cast to unsigned char is
// needed because isxdigit is undefined for negative char values.
bool IsColor(const std::string& s) {
  if (s.empty()) return true;  // Tiled writes "" for an unset colour
  if (s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
  return std::all_of(s.begin() + 1, s.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Reads the owner's "properties" array in file order; a missing or null one gives an empty list.
// Each entry is checked for its name, type and value in that order, and by type after that, so
// later errors can name the property.
TiledProperties ReadProperties(const Json& owner, const Place& at) {
  TiledProperties out;
  const Json* list = at.Optional(owner, "properties");
  if (!list) return out;
  if (!list->is_array()) at.Fail("properties", "expected an array of properties, found " + Describe(*list));
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Json& p = (*list)[i];
    // Errors go by index until the name is known, then by "properties.<name>".
    const std::string where = "properties[" + std::to_string(i) + "]";
    at.RequireObject(p, where);
    TiledProperty prop;
    auto name = p.find("name");
    if (name == p.end() || !name->is_string() || name->get<std::string>().empty())
      at.Fail(where + ".name", "a property needs a name");
    prop.name = name->get<std::string>();
    const std::string field = "properties." + prop.name;
    // A property without a "type" key is a string. The key is looked up with find, not Optional,
    // so a null type is an error and not the default.
    prop.type = "string";
    if (auto type = p.find("type"); type != p.end()) prop.type = at.String(*type, field + ".type");
    auto value = p.find("value");
    if (value == p.end()) at.Fail(field, "the property has no value");
    // Kept as the JSON value it was; the checks below drop their converted results. An int
    // property written as 5.0 therefore stays a float in the record.
    prop.value = *value;
    const Json& v = prop.value;
    if (prop.type == "string" || prop.type == "file") {
      at.String(v, field);
    } else if (prop.type == "int" || prop.type == "object") {
      // Object ids share the range of int properties, so Value in the scene builder can take them
      // as int.
      at.Int(v, field, -2147483647LL, 2147483647LL);
    } else if (prop.type == "float") {
      at.Float(v, field);
    } else if (prop.type == "bool") {
      if (!v.is_boolean()) at.Fail(field, "expected true or false, found " + Describe(v));
    } else if (prop.type == "color") {
      if (!v.is_string() || !IsColor(v.get<std::string>()))
        at.Fail(field, "expected a colour \"#AARRGGBB\", found " + Describe(v));
    } else {
      at.Fail(field, "the property type \"" + prop.type +
                         "\" is not read (string, int, float, bool, color, file or object)");
    }
    // Runs before the push, or the property would find itself. It lets Find stop at its first
    // match.
    if (out.Find(prop.name)) at.Fail(field, "a second property of this name");
    out.list.push_back(std::move(prop));
  }
  return out;
}

// "Entities", "Nest" and 12 give "Entities/Nest (id 12)"; without a name it is "Entities/(id 12)".
std::string ObjectPath(const std::string& layer, const std::string& name, int id) {
  return layer + "/" + (name.empty() ? std::string() : name + " ") + "(id " + std::to_string(id) + ")";
}

// Serves embedded and external tilesets alike: `file` is the name that errors show, `source` is
// stored as it is. firstGid keeps its default here, because it belongs to the map's entry;
// ReadTiledMap sets it afterwards.
TiledTileset ReadTileset(const Json& json, const std::string& file, const std::string& source) {
  if (!json.is_object())
    throw DataError(file, "", "", "expected a Tiled tileset (a JSON object), found " + Describe(json));
  // Looked up leniently, because the Place below needs the name before anything can be reported. A
  // name of the wrong type shows as empty in the path and is then refused by StringOr.
  const Json* shownName = json.contains("name") && json["name"].is_string() ? &json["name"] : nullptr;
  const Place at{file, "tileset \"" + (shownName ? shownName->get<std::string>() : std::string()) + "\""};
  TiledTileset set;
  set.source = source;
  set.name = at.StringOr(json, "name");
  // Zero is allowed; the id range of the tile entries below is then 0 to -1, so an entry would be
  // refused.
  set.tileCount = at.IntAt(json, "tilecount", 0, 1 << 24);
  set.tileWidth = at.IntAt(json, "tilewidth", 1, 1 << 16);
  set.tileHeight = at.IntAt(json, "tileheight", 1, 1 << 16);
  set.properties = ReadProperties(json, at);
  if (const Json* tiles = at.Optional(json, "tiles")) {
    if (!tiles->is_array()) at.Fail("tiles", "expected an array, found " + Describe(*tiles));
    for (std::size_t i = 0; i < tiles->size(); ++i) {
      const Json& t = (*tiles)[i];
      const std::string where = "tiles[" + std::to_string(i) + "]";
      at.RequireObject(t, where);
      const Place tileAt{file, at.path + " tile " + std::to_string(t.value("id", -1))};
      TiledTile tile;
      tile.id = tileAt.IntAt(t, "id", 0, set.tileCount - 1LL);
      // "type" wins where it is present, otherwise "class" is used. The inner call runs first, so
      // a mistyped "class" fails even when "type" is there.
      tile.type = tileAt.StringOr(t, "type", tileAt.StringOr(t, "class"));
      tile.image = tileAt.StringOr(t, "image");
      tile.properties = ReadProperties(t, tileAt);
      // Of two entries with one id, the later replaces the earlier.
      set.tiles[tile.id] = std::move(tile);
    }
  }
  return set;
}

// Expects width and height already checked by ReadLayers: at most 4096 x 4096 = 16777216 cells.
std::vector<std::uint32_t> ReadTileData(const Json& layer, const Place& at, int width, int height) {
  // Tested before "data", because an infinite map stores its tiles in chunks and the error would
  // otherwise be no more than a missing "data".
  if (at.Optional(layer, "chunks"))
    at.Fail("chunks", "an infinite map is not read: save it with a fixed size");
  // A missing encoding means CSV, which in JSON is a plain array of numbers.
  const std::string encoding = at.StringOr(layer, "encoding", "csv");
  if (encoding != "csv" || at.Optional(layer, "compression"))
    at.Fail("encoding",
            "tile layer data must be CSV (in Map Properties: Tile Layer Format \"CSV\"), found \"" +
                encoding + "\"");
  const Json& data = at.Array(layer, "data");
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The exact count makes row * width + column a valid index for each cell of the layer.
  if (data.size() != count)
    at.Fail("data", "expected " + std::to_string(width) + " x " + std::to_string(height) + " = " +
                        std::to_string(count) + " tiles, found " + std::to_string(data.size()));
  std::vector<std::uint32_t> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Json& v = data[i];
    const std::string field = "data[" + std::to_string(i) + "]";
    // Numbers parsed as unsigned pass, and so do signed ones from 0 up. Unlike Int, this refuses a
    // float such as 5.0.
    if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<long long>() >= 0))
      at.Fail(field, "expected a tile id (a whole number from 0), found " + Describe(v));
    const unsigned long long gid = v.get<unsigned long long>();
    // Checked before the narrowing below, which would wrap a larger value round to some other
    // tile.
    if (gid > 0xFFFFFFFFull) at.Fail(field, "expected a tile id below 2^32, found " + Describe(v));
    // Clears the flip bits: 0x80000005, tile 5 flipped, is stored as 5. The orientation is not
    // kept.
    out[i] = static_cast<std::uint32_t>(gid) & ~kTiledFlipBits;
  }
  return out;
}

TiledObject ReadObject(const Json& json, const std::string& file, const std::string& layer,
                       std::size_t index) {
  // Id and name are first read leniently, to build the path that errors show; the id is then read
  // again strictly. The is_object test must come first, because value() throws nlohmann's own
  // exception on anything but an object.
  const int id =
      json.is_object() && json.value("id", Json()).is_number_integer() ? json["id"].get<int>() : -1;
  const std::string name =
      json.is_object() && json.value("name", Json()).is_string() ? json["name"].get<std::string>() : "";
  // With a usable id the path reads "Entities/Nest (id 12)", otherwise it goes by position from 0,
  // as in "Entities/objects[3]".
  const Place at{file,
                 id >= 0 ? ObjectPath(layer, name, id) : layer + "/objects[" + std::to_string(index) + "]"};
  if (!json.is_object()) at.Fail("", "expected an object, found " + Describe(json));
  TiledObject o;
  o.id = at.IntAt(json, "id", 0, 2147483647LL);
  // A name that is not a string counts as no name.
  o.name = name;
  o.type = at.StringOr(json, "type", at.StringOr(json, "class"));
  o.position = {at.Float(at.Member(json, "x"), "x"), at.Float(at.Member(json, "y"), "y")};
  o.size = {at.FloatOr(json, "width", 0), at.FloatOr(json, "height", 0)};
  if (o.size.x < 0 || o.size.y < 0) at.Fail("width", "an object's size cannot be negative");
  o.rotation = at.FloatOr(json, "rotation", 0);
  o.visible = at.BoolOr(json, "visible", true);
  if (at.Optional(json, "text")) at.Fail("text", "text objects are not read");
  // A templated object stores just what differs from its template, so on its own it would lack
  // fields.
  if (at.Optional(json, "template"))
    at.Fail("template", "object templates (.tx) are not read: detach the object");
  // The first match in this chain decides the shape: gid, point, ellipse, polygon, polyline. With
  // none of them the object keeps the default, Rectangle.
  if (const Json* g = at.Optional(json, "gid")) {
    if (!g->is_number_unsigned() && !(g->is_number_integer() && g->get<long long>() >= 0))
      at.Fail("gid", "expected a tile id, found " + Describe(*g));
    o.gid = static_cast<std::uint32_t>(g->get<unsigned long long>()) & ~kTiledFlipBits;
    o.shape = TiledObject::Shape::Tile;
  } else if (at.BoolOr(json, "point", false)) {
    o.shape = TiledObject::Shape::Point;
  } else if (at.BoolOr(json, "ellipse", false)) {
    o.shape = TiledObject::Shape::Ellipse;
  } else if (at.Optional(json, "polygon") || at.Optional(json, "polyline")) {
    // Polygon wins if both keys are present.
    const bool polygon = at.Optional(json, "polygon") != nullptr;
    const char* key = polygon ? "polygon" : "polyline";
    o.shape = polygon ? TiledObject::Shape::Polygon : TiledObject::Shape::Polyline;
    const Json& points = at.Array(json, key);
    if (points.size() < (polygon ? 3u : 2u))
      at.Fail(key, polygon ? "a polygon needs 3 points" : "a polyline needs 2 points");
    for (std::size_t i = 0; i < points.size(); ++i) {
      const std::string field = std::string(key) + "[" + std::to_string(i) + "]";
      at.RequireObject(points[i], field);
      // Stays in pixels relative to the object's position and before its rotation; whoever uses
      // the points applies both.
      o.points.emplace_back(at.Float(at.Member(points[i], "x"), field + ".x"),
                            at.Float(at.Member(points[i], "y"), field + ".y"));
    }
  }
  o.properties = ReadProperties(json, at);
  return o;
}

// Appends the layers to map.layers depth first, which flattens the groups and keeps the file
// order. `prefix` is empty at the top and otherwise ends in a slash, such as "Forest/Props/".
// map.width, map.height and map.tilesets must be filled before the call.
void ReadLayers(const Json& list, TiledMap& map, const std::string& prefix, int depth) {
  // Drops the trailing slash for errors: "Forest/Props/" becomes "Forest/Props".
  const Place top{map.file, prefix.empty() ? "" : prefix.substr(0, prefix.size() - 1)};
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& json = list[i];
    std::string name =
        json.is_object() && json.value("name", Json()).is_string() ? json["name"].get<std::string>() : "";
    // The name is required because error paths and the scene's object paths are built from it.
    if (!json.is_object() || name.empty())
      top.Fail("layers[" + std::to_string(i) + "]", "expected a layer with a name");
    name = prefix + name;
    const Place at{map.file, name};
    const std::string type = at.String(at.Member(json, "type"), "type");
    if (type == "group") {
      // The top level has depth 0, so eight nested groups are read and a ninth fails. This bounds
      // the recursion.
      if (depth >= 8) at.Fail("layers", "layer groups nest deeper than 8");
      // A hidden group drops out with everything in it, and its content is not checked. A hidden
      // layer that is no group is kept, with visible set to false.
      if (!at.BoolOr(json, "visible", true)) continue;
      ReadLayers(at.Array(json, "layers"), map, name + "/", depth + 1);
      continue;
    }
    TiledLayer layer;
    layer.name = name;
    layer.id = at.IntOr(json, "id", 0, 0, 2147483647LL);
    layer.type = at.StringOr(json, "class");
    layer.visible = at.BoolOr(json, "visible", true);
    layer.opacity = at.FloatOr(json, "opacity", 1);
    layer.offset = {at.FloatOr(json, "offsetx", 0), at.FloatOr(json, "offsety", 0)};
    layer.properties = ReadProperties(json, at);
    if (type == "tilelayer") {
      layer.kind = TiledLayer::Kind::Tiles;
      layer.width = at.IntAt(json, "width", 1, 4096);
      layer.height = at.IntAt(json, "height", 1, 4096);
      // The scene builder walks tile layers with the map's own width and height, so a layer of
      // another size would be indexed wrongly.
      if (layer.width != map.width || layer.height != map.height)
        at.Fail("width", "a tile layer must be as large as the map (" + std::to_string(map.width) + " x " +
                             std::to_string(map.height) + ")");
      layer.data = ReadTileData(json, at, layer.width, layer.height);
      // After this loop each nonzero id of the layer resolves through TiledMap::Tile. The error
      // turns the index into a cell: index 23 in a layer 10 wide is column 3, row 2.
      for (std::size_t t = 0; t < layer.data.size(); ++t)
        if (layer.data[t] != 0 && !map.Tile(layer.data[t]))
          at.Fail("data[" + std::to_string(t) + "]",
                  "tile id " + std::to_string(layer.data[t]) + " is in no tileset (column " +
                      std::to_string(t % static_cast<std::size_t>(layer.width)) + ", row " +
                      std::to_string(t / static_cast<std::size_t>(layer.width)) + ")");
    } else if (type == "objectgroup") {
      layer.kind = TiledLayer::Kind::Objects;
      const Json& objects = at.Array(json, "objects");
      for (std::size_t k = 0; k < objects.size(); ++k) {
        TiledObject o = ReadObject(objects[k], map.file, name, k);
        // An object without a gid has 0 and skips the lookup.
        if (o.gid != 0 && !map.Tile(o.gid))
          Place{map.file, ObjectPath(name, o.name, o.id)}.Fail(
              "gid", "tile id " + std::to_string(o.gid) + " is in no tileset");
        layer.objects.push_back(std::move(o));
      }
    } else if (type == "imagelayer") {
      // Just the common layer fields are kept; the picture itself is not read.
      layer.kind = TiledLayer::Kind::Image;
    } else {
      at.Fail("type", "unknown layer type \"" + type + "\"");
    }
    map.layers.push_back(std::move(layer));
  }
}

}  // namespace

// Scans the list in order. The pointer goes into `list` and is invalid once the list changes.
const TiledProperty* TiledProperties::Find(std::string_view name) const {
  for (const TiledProperty& p : list)
    if (p.name == name) return &p;
  return nullptr;
}

// The fallback also covers a value of another type, so the text "true" does not count as true. A
// caller that wants an error for a wrong type has to test the property itself.
bool TiledProperties::Bool(std::string_view name, bool fallback) const {
  const TiledProperty* p = Find(name);
  return p && p->value.is_boolean() ? p->value.get<bool>() : fallback;
}

// Takes whole and fractional numbers alike, so an int property serves as well as a float one.
double TiledProperties::Number(std::string_view name, double fallback) const {
  const TiledProperty* p = Find(name);
  return p && p->value.is_number() ? p->value.get<double>() : fallback;
}

std::string TiledProperties::String(std::string_view name, std::string_view fallback) const {
  const TiledProperty* p = Find(name);
  return p && p->value.is_string() ? p->value.get<std::string>() : std::string(fallback);
}

// Walks the tilesets from the highest firstGid down, so the first one that starts at or below gid
// is the sole candidate. With sets starting at 1 (4 tiles) and 10 (5 tiles), gid 12 is local tile
// 2 of the second, and gid 7 falls in the gap and gives nothing. This needs the ascending order
// that ReadTiledMap enforces. The returned pointers go into this map, so they last only as long as
// its tilesets stay unchanged.
std::optional<TiledMap::TileRef> TiledMap::Tile(std::uint32_t gid) const {
  gid &= ~kTiledFlipBits;
  if (gid == 0) return std::nullopt;
  for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
    if (gid < it->firstGid) continue;
    const std::uint32_t local = gid - it->firstGid;
    // Earlier tilesets end before this one begins, so there is no point in searching on.
    if (local >= static_cast<std::uint32_t>(it->tileCount)) return std::nullopt;
    TileRef ref{&*it, static_cast<int>(local), nullptr};
    if (auto t = it->tiles.find(ref.localId); t != it->tiles.end()) ref.tile = &t->second;
    return ref;
  }
  return std::nullopt;
}

// Takes the full name, groups included, such as "Group/Layer". Duplicate names are not refused on
// reading; the lowest such layer is returned.
const TiledLayer* TiledMap::Layer(std::string_view name) const {
  for (const TiledLayer& l : layers)
    if (l.name == name) return &l;
  return nullptr;
}

TiledMap ReadTiledMap(const nlohmann::json& json, const std::string& file, const TilesetSource& tilesets) {
  const Place at{file, ""};
  if (!json.is_object()) at.Fail("", "expected a Tiled map (a JSON object), found " + Describe(json));
  TiledMap map;
  map.file = file;
  // A file without a "type" is taken as a map; a tileset opened by mistake is named by its type.
  const std::string type = at.StringOr(json, "type", "map");
  if (type != "map") at.Fail("type", "expected a Tiled map, found the type \"" + type + "\"");
  const std::string orientation = at.String(at.Member(json, "orientation"), "orientation");
  if (orientation != "orthogonal")
    at.Fail("orientation", "only orthogonal maps are read, found \"" + orientation + "\"");
  if (at.BoolOr(json, "infinite", false))
    at.Fail("infinite", "an infinite map is not read: save it with a fixed size");
  map.width = at.IntAt(json, "width", 1, 4096);
  map.height = at.IntAt(json, "height", 1, 4096);
  map.tileWidth = at.IntAt(json, "tilewidth", 1, 1 << 16);
  map.tileHeight = at.IntAt(json, "tileheight", 1, 1 << 16);
  map.properties = ReadProperties(json, at);

  const Json& sets = at.Array(json, "tilesets");
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const std::string field = "tilesets[" + std::to_string(i) + "]";
    at.RequireObject(sets[i], field);
    // The upper bound keeps firstgid clear of the flip bits, which Tile masks off before
    // comparing.
    const int firstGid = at.Int(at.Member(sets[i], "firstgid"), field + ".firstgid", 1, 0x0FFFFFFF);
    TiledTileset set;
    if (const Json* source = at.Optional(sets[i], "source")) {
      const std::string name = at.String(*source, field + ".source");
      // Errors inside an external tileset name its source, those of an embedded one name the map
      // file.
      set = ReadTileset(tilesets(name), name, name);
    } else {
      set = ReadTileset(sets[i], file, "");
    }
    set.firstGid = static_cast<std::uint32_t>(firstGid);
    // After a set with firstgid 1 and 20 tiles the next must start at 21 or later; gaps are
    // allowed. Together with the push at the end this keeps the order that Tile depends on.
    if (!map.tilesets.empty() && set.firstGid < map.tilesets.back().firstGid +
                                                    static_cast<std::uint32_t>(map.tilesets.back().tileCount))
      at.Fail(field + ".firstgid", "overlaps the tileset before it");
    map.tilesets.push_back(std::move(set));
  }
  // Last, because the layers are checked against the size and the tilesets read above.
  ReadLayers(at.Array(json, "layers"), map, "", 0);
  return map;
}

TiledMap ReadTiledMapFile(const std::filesystem::path& path, const std::string& shownName) {
  const auto readText = [](const std::filesystem::path& p, const std::string& shown) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw DataError(shown, "", "", "cannot read the file");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseJsonText(text.str(), shown);
  };
  const std::filesystem::path folder = path.parent_path();
  // "Maps/Forest.tmj" gives "Maps/", so a tileset is shown as "Maps/<source>"; a name without a
  // slash gives an empty folder.
  const std::string shownFolder = shownName.find('/') == std::string::npos
                                      ? std::string()
                                      : shownName.substr(0, shownName.find_last_of('/') + 1);
  // Captures locals by reference, which holds because it is called only while ReadTiledMap runs
  // below.
  const TilesetSource tilesets = [&](const std::string& source) {
    const std::string shown = shownFolder + source;
    // Joining an absolute path to a folder would discard the folder, and an empty one would name
    // the folder itself.
    if (source.empty() || std::filesystem::path(source).is_absolute())
      throw DataError(shownName, "", "tilesets.source", "a tileset file must be given relative to the map");
    return readText(folder / source, shown);
  };
  return ReadTiledMap(readText(path, shownName), shownName, tilesets);
}

}  // namespace kw
