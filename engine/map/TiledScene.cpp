/*
 * Turns a parsed Tiled map and a table of object classes into one JSON tree of scene objects: a
 * root holding "Ground", "Walls" and one object per object layer. Tile layers are first reduced to
 * two grids, the open cells and the walkable cells, from which navigation rectangles, wall boxes
 * and barriers are cut. Object layers are read twice, once to record each object's scene path and
 * once to build it, so references can point forward. Pixels become world units through a single
 * Frame, and data the code rejects raises DataError, so no partial tree is returned.
 */
#include "engine/map/TiledScene.h"

#include <algorithm>
#include <cmath>

#include "engine/data/DataError.h"

namespace kw {

namespace {

using Json = nlohmann::json;

// A rectangle of grid cells: columns [c, c + w), rows [r, r + h).
struct CellRect {
  int c, r, w, h;
};

// Greedy cover of the set cells by rectangles: the widest run of a row, grown downwards while
// every cell below it is set too.
std::vector<CellRect> MergeCells(std::vector<char> set, int width, int height) {
  // The grid is a copy, cleared as rectangles take its cells, so each set cell lands in exactly
  // one rectangle. With rows 110 and 111, the run of two at the top left grows to {0, 0, 2, 2},
  // and the cell left over becomes {2, 1, 1, 1}.
  std::vector<CellRect> out;
  auto at = [&](int c, int r) -> char& { return set[static_cast<std::size_t>(r * width + c)]; };
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      if (!at(c, r)) continue;
      // The scan goes row by row, so set cells above or to the left are already taken; the
      // rectangle only has to grow right and down.
      int w = 1;
      while (c + w < width && at(c + w, r)) ++w;
      int h = 1;
      for (; r + h < height; ++h) {
        bool full = true;
        for (int i = 0; i < w && full; ++i) full = at(c + i, r + h) != 0;
        if (!full) break;
      }
      for (int y = r; y < r + h; ++y)
        for (int x = c; x < c + w; ++x) at(x, y) = 0;
      out.push_back({c, r, w, h});
    }
  }
  return out;
}

// Four decimals, rounded in double so that a float such as 0.1f is written as 0.1 without its
// binary tail.
Json Round(float v) { return Json(std::round(static_cast<double>(v) * 10000.0) / 10000.0); }
Json Vec(Vec2 v) { return Json::array({Round(v.x), Round(v.y)}); }
Json Vec(Vec2 v, float z) { return Json::array({Round(v.x), Round(v.y), Round(z)}); }

// Map pixels to world units.
struct Frame {
  float unitsPerTile = 1;
  Vec2 tilePixels{1};
  Vec2 origin{0};  // in tiles

  // Pixel y grows downwards and world y upwards, hence the swapped subtraction. With 32-pixel
  // tiles, origin (10, 10) and one unit per tile, pixel (320, 0) becomes (0, 10) and pixel (320,
  // 640) becomes (0, -10).
  Vec2 World(Vec2 px) const {
    return {(px.x / tilePixels.x - origin.x) * unitsPerTile, (origin.y - px.y / tilePixels.y) * unitsPerTile};
  }
  // For extents, not positions: no origin is subtracted and y is not flipped, so a positive size
  // stays positive.
  Vec2 Size(Vec2 px) const {
    return {px.x / tilePixels.x * unitsPerTile, px.y / tilePixels.y * unitsPerTile};
  }
  Vec2 CellCentre(int c, int r) const {
    return World({(c + 0.5f) * tilePixels.x, (r + 0.5f) * tilePixels.y});
  }
};

// Gives "Entities/Nest (id 12)", or "Entities/(id 12)" for an object without a name; the id tells
// objects of the same name apart in errors.
std::string ObjectPath(const std::string& layer, const TiledObject& o) {
  return layer + "/" + (o.name.empty() ? std::string() : o.name + " ") + "(id " + std::to_string(o.id) + ")";
}

Json Sprite(const std::string& sprite, const std::string& sortingLayer, int sortingOrder) {
  Json c = {{"type", "SpriteRenderer"}, {"sprite", sprite}, {"sortingLayer", sortingLayer}};
  if (sortingOrder != 0) c["sortingOrder"] = sortingOrder;
  return c;
}

Json StaticBody() { return {{"type", "Body"}, {"bodyType", "Static"}}; }

struct Span {
  Vec2 min{0}, max{0};
};

// A polygon's area as strips of boxes, `step` units high, in coordinates relative to `centre`.
std::vector<Span> Rasterise(const std::vector<Vec2>& polygon, float step) {
  // The polygon needs at least one point, as the bounds start from the first.
  Vec2 lo = polygon[0], hi = polygon[0];
  for (Vec2 p : polygon) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // At least one column and one row, so a flat outline still gets a grid to sample.
  const int cols = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / step)));
  const int rows = std::max(1, static_cast<int>(std::ceil((hi.y - lo.y) / step)));
  std::vector<char> inside(static_cast<std::size_t>(cols * rows), 0);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // A cell counts as covered when its centre is inside; a sliver that passes between centres
      // leaves no cell set and the result empty.
      const Vec2 p = lo + Vec2((c + 0.5f) * step, (r + 0.5f) * step);
      bool in = false;
      for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2 a = polygon[i], b = polygon[j];
        // Even-odd test: each edge crossing the horizontal line through p, to the right of p,
        // flips the answer. The first condition also rules out a.y == b.y, so the division never
        // meets a zero for a horizontal edge.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
      }
      inside[static_cast<std::size_t>(r * cols + c)] = in ? 1 : 0;
    }
  }
  std::vector<Span> out;
  // Equal runs in neighbouring rows are merged, so a span can be several steps high. Because the
  // counts were rounded up, the last column and row may reach past the outline's bounds by less
  // than a step.
  for (const CellRect& cell : MergeCells(std::move(inside), cols, rows))
    out.push_back({lo + Vec2(cell.c * step, cell.r * step),
                   lo + Vec2((cell.c + cell.w) * step, (cell.r + cell.h) * step)});
  return out;
}

// Where the world's coordinates stay precise enough for physics and navigation.
constexpr float kReach = 100000;
// Comparisons with NaN are false, so a coordinate that is not a number counts as out of reach too.
bool InReach(Vec2 p) { return std::abs(p.x) <= kReach && std::abs(p.y) <= kReach; }
// The largest obstacle outline, in units on a side.
constexpr float kMaxObstacleSide = 256;

Vec2 Rotate(Vec2 p, float degreesClockwise) {
  // Tiled's y grows downwards, so its clockwise turn is the usual counter-clockwise formula.
  const float a = glm::radians(degreesClockwise);
  // By 90 degrees, (1, 0) becomes (0, 1), which is downwards in Tiled's pixels. Apply it to pixel
  // vectors, before Frame::World flips y.
  return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

class Builder {
 public:
  // Keeps references to the map and the classes, so both must outlive the builder. The frame is
  // set and checked here because every later step converts through it.
  Builder(const TiledMap& map, const MapClasses& classes, const std::string& rootName)
      : map_(map), classes_(classes), rootName_(rootName) {
    const Place at{map.file, ""};
    frame_.unitsPerTile = static_cast<float>(map.properties.Number("unitsPerTile", 1));
    // Written as a negated range so that NaN fails as well.
    if (!(frame_.unitsPerTile > 0 && frame_.unitsPerTile <= 100))
      at.Fail("properties.unitsPerTile", "expected a number above 0 and at most 100");
    frame_.tilePixels = {static_cast<float>(map.tileWidth), static_cast<float>(map.tileHeight)};
    // Without the properties the origin is the middle of the map: a map 20 tiles wide gets originX
    // 10, which puts its centre at world x 0.
    frame_.origin = {static_cast<float>(map.properties.Number("originX", map.width / 2.0)),
                     static_cast<float>(map.properties.Number("originY", map.height / 2.0))};
    for (const char* key : {"unitsPerTile", "originX", "originY"})
      if (const TiledProperty* p = map.properties.Find(key); p && !p->value.is_number())
        at.Fail(std::string("properties.") + key, "expected a number");
    // The map is an axis-aligned rectangle, so two opposite corners in reach mean that all of it
    // is.
    for (Vec2 corner : {frame_.World({0, 0}),
                        frame_.World({map.width * frame_.tilePixels.x, map.height * frame_.tilePixels.y})})
      if (!InReach(corner))
        at.Fail("properties.originX", "the map reaches farther than " + std::to_string(int(kReach)) +
                                          " units from the world origin");
  }

  Json Build() {
    // Must come first: Ground and Walls both read the open and walkable grids it fills.
    FindWalkable();
    Json children = Json::array({Ground(), Walls()});
    // The paths of all layers are recorded before any object is built, since an object property
    // may refer to an object in a later layer.
    for (const TiledLayer& layer : map_.layers)
      if (layer.kind == TiledLayer::Kind::Objects) NameObjects(layer);
    for (const TiledLayer& layer : map_.layers)
      if (layer.kind == TiledLayer::Kind::Objects) children.push_back(ObjectLayer(layer));
    return {{"name", rootName_}, {"children", std::move(children)}};
  }

 private:
  struct Place {
    // A reference, so a Place must not outlive the map whose file it names.
    const std::string& file;
    std::string path;
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
      throw DataError(file, path, field, problem);
    }
  };

  std::size_t Index(int c, int r) const { return static_cast<std::size_t>(r * map_.width + c); }

  // A cell is open when some layer has a tile there and none of its tiles is "blocked";
  // an open cell is walkable (on the navigation mesh) unless a tile there is "navBlocked".
  void FindWalkable() {
    // Each tile layer is indexed with the map's own cell count, so its data has to hold at least
    // width x height ids. The flags are char rather than bool because MergeCells needs real
    // references to its elements, which vector<bool> does not give.
    const std::size_t cells = static_cast<std::size_t>(map_.width * map_.height);
    std::vector<char> any(cells, 0), blocked(cells, 0), offMesh(cells, 0);
    for (const TiledLayer& layer : map_.layers) {
      if (layer.kind != TiledLayer::Kind::Tiles) continue;
      for (std::size_t i = 0; i < cells; ++i) {
        if (layer.data[i] == 0) continue;
        // Set before the tile is looked up: a tile without class or properties is still floor.
        any[i] = 1;
        const auto ref = map_.Tile(layer.data[i]);
        if (!ref || !ref->tile) continue;
        // Flags add up over the layers and nothing clears them, so a blocked rock above plain
        // grass closes the cell whichever layer comes first. A property set to false is the same
        // as an absent one.
        for (auto [key, flags] : {std::pair{"blocked", &blocked}, std::pair{"navBlocked", &offMesh}}) {
          const TiledProperty* p = ref->tile->properties.Find(key);
          if (!p) continue;
          if (!p->value.is_boolean())
            Place{map_.file, layer.name}.Fail(
                "data[" + std::to_string(i) + "]",
                std::string("the tile's property \"") + key + "\" must be a bool");
          if (p->value.get<bool>()) (*flags)[i] = 1;
        }
      }
    }
    open_.assign(cells, 0);
    walkable_.assign(cells, 0);
    for (std::size_t i = 0; i < cells; ++i) {
      // A cell with no tile in any layer is closed as well, and so becomes part of a wall.
      // Walkable cells are always a subset of the open ones.
      open_[i] = any[i] && !blocked[i];
      walkable_[i] = open_[i] && !offMesh[i];
    }
  }

  // Looks at the cell and its eight neighbours in the open grid, so cells that are only closed to
  // navigation count too. Neighbours outside the map are skipped.
  bool NearWalkable(int c, int r) const {
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int x = c + dc, y = r + dr;
        if (x >= 0 && y >= 0 && x < map_.width && y < map_.height && open_[Index(x, y)]) return true;
      }
    return false;
  }

  // Makes one child for each tile that has a "sprite" property; other tiles affect only the grids.
  // The walkable cells become the rectangles of a single NavMeshSurface on the parent.
  Json Ground() {
    Json tiles = Json::array();
    for (const TiledLayer& layer : map_.layers) {
      if (layer.kind != TiledLayer::Kind::Tiles) continue;
      const Place at{map_.file, layer.name};
      const bool standing = LayerBool(layer, "standing", false);
      const bool edgesOnly = LayerBool(layer, "edgesOnly", false);
      const std::string sortingLayer =
          LayerString(layer, "sortingLayer", standing ? "Default" : "Background");
      const int sortingOrder = static_cast<int>(layer.properties.Number("sortingOrder", 0));
      const float depth = static_cast<float>(layer.properties.Number("depth", 1));
      for (int r = 0; r < map_.height; ++r) {
        for (int c = 0; c < map_.width; ++c) {
          const std::uint32_t gid = layer.At(c, r);
          if (gid == 0) continue;
          const auto ref = map_.Tile(gid);
          if (!ref || !ref->tile) continue;
          const TiledProperty* sprite = ref->tile->properties.Find("sprite");
          if (!sprite) continue;
          // Checked before the edgesOnly test, so a mistyped sprite is reported even where the
          // tile would be left out.
          if (!sprite->value.is_string())
            at.Fail("data[" + std::to_string(Index(c, r)) + "]",
                    "the tile's property \"sprite\" must be a string");
          // Drops tiles with no open cell among the nine around them, such as those deep inside a
          // closed area.
          if (edgesOnly && !NearWalkable(c, r)) continue;
          Vec2 p = frame_.CellCentre(c, r);
          float z = depth;
          if (standing) {
            // A standing tile is placed by its foot, the bottom edge of its cell, and takes that y
            // as its depth: at one unit per tile, a cell centred at y 3.5 gets y 3 and z 3.
            // Obstacles set their depth from their foot in the same way.
            p.y -= frame_.unitsPerTile / 2;
            z = p.y;
          }
          tiles.push_back({{"name", layer.name + " " + std::to_string(c) + " " + std::to_string(r)},
                           {"position", Vec(p, z)},
                           {"components", Json::array({Sprite(sprite->value.get<std::string>(), sortingLayer,
                                                              sortingOrder)})}});
        }
      }
    }
    Json rects = Json::array();
    for (const CellRect& cell : MergeCells(walkable_, map_.width, map_.height)) {
      // The bottom pixel edge gives the lower world y, so a is the minimum corner and b the
      // maximum. On a 20 x 20 map with the default origin and one unit per tile, the cells {0, 0,
      // 2, 1} give (-10, 9) to (-8, 10).
      const Vec2 a = frame_.World({cell.c * frame_.tilePixels.x, (cell.r + cell.h) * frame_.tilePixels.y});
      const Vec2 b = frame_.World({(cell.c + cell.w) * frame_.tilePixels.x, cell.r * frame_.tilePixels.y});
      rects.push_back({Round(a.x), Round(a.y), Round(b.x), Round(b.y)});
    }
    Json ground = {{"name", "Ground"}, {"children", std::move(tiles)}};
    // With no walkable cell the ground carries no surface at all, rather than one with an empty
    // list.
    if (!rects.empty())
      ground["components"] = Json::array({{{"type", "NavMeshSurface"}, {"rects", std::move(rects)}}});
    return ground;
  }

  Json Walls() {
    Json walls = Json::array();
    std::vector<char> blocked(open_.size());
    // The exact complement of the open grid; cells closed only to navigation get no wall here.
    for (std::size_t i = 0; i < blocked.size(); ++i) blocked[i] = open_[i] ? 0 : 1;
    auto add = [&](const std::string& name, Vec2 centre, Vec2 size) {
      walls.push_back(
          {{"name", name},
           {"position", Vec(centre)},
           {"components", Json::array({StaticBody(), {{"type", "BoxCollider"}, {"size", Vec(size)}}})}});
    };
    int n = 0;
    for (const CellRect& cell : MergeCells(std::move(blocked), map_.width, map_.height)) {
      const Vec2 a = frame_.World({cell.c * frame_.tilePixels.x, (cell.r + cell.h) * frame_.tilePixels.y});
      const Vec2 b = frame_.World({(cell.c + cell.w) * frame_.tilePixels.x, cell.r * frame_.tilePixels.y});
      add("Wall " + std::to_string(n++), (a + b) / 2.0f, b - a);
    }
    // Cells open to the player and closed to the creatures (roots) can also stop the creatures'
    // bodies: the map's "navBlockedLayer" names the layer of their boxes, which the project's
    // collision table lets meet only what they are to stop.
    if (const TiledProperty* layer = map_.properties.Find("navBlockedLayer")) {
      if (!layer->value.is_string() || layer->value.get<std::string>().empty())
        Place{map_.file, ""}.Fail("properties.navBlockedLayer", "expected the name of a layer");
      std::vector<char> barrier(open_.size());
      // Just the cells open but not walkable; walls already cover the closed ones, so the two sets
      // of boxes never share a cell.
      for (std::size_t i = 0; i < barrier.size(); ++i) barrier[i] = open_[i] && !walkable_[i] ? 1 : 0;
      int b = 0;
      for (const CellRect& cell : MergeCells(std::move(barrier), map_.width, map_.height)) {
        const Vec2 lo = frame_.World({cell.c * frame_.tilePixels.x, (cell.r + cell.h) * frame_.tilePixels.y});
        const Vec2 hi = frame_.World({(cell.c + cell.w) * frame_.tilePixels.x, cell.r * frame_.tilePixels.y});
        walls.push_back({{"name", "Barrier " + std::to_string(b++)},
                         {"position", Vec((lo + hi) / 2.0f)},
                         {"layer", layer->value.get<std::string>()},
                         {"components", Json::array({StaticBody(), {{"type", "BoxCollider"}, {"size", Vec(hi - lo)}}})}});
      }
    }
    // Around the map, so nothing leaves it.
    const Vec2 lo = frame_.World({0, map_.height * frame_.tilePixels.y});
    const Vec2 hi = frame_.World({map_.width * frame_.tilePixels.x, 0});
    // The border is two tiles thick and lies wholly outside the map. North and South are
    // lengthened by the thickness at both ends to fill the corners: a 20 x 20 unit map centred on
    // the origin gets a North box of 24 x 2 centred at (0, 11).
    const float t = 2 * frame_.unitsPerTile;
    const Vec2 mid = (lo + hi) / 2.0f, size = hi - lo;
    add("North", {mid.x, hi.y + t / 2}, {size.x + 2 * t, t});
    add("South", {mid.x, lo.y - t / 2}, {size.x + 2 * t, t});
    add("West", {lo.x - t / 2, mid.y}, {t, size.y});
    add("East", {hi.x + t / 2, mid.y}, {t, size.y});
    return {{"name", "Walls"}, {"children", std::move(walls)}};
  }

  // An absent property gives the fallback, but one of the wrong type is an error and not silently
  // the fallback. LayerString keeps the same rule.
  bool LayerBool(const TiledLayer& layer, const char* key, bool fallback) const {
    const TiledProperty* p = layer.properties.Find(key);
    if (!p) return fallback;
    if (!p->value.is_boolean())
      Place{map_.file, layer.name}.Fail(std::string("properties.") + key, "expected a bool");
    return p->value.get<bool>();
  }
  std::string LayerString(const TiledLayer& layer, const char* key, const std::string& fallback) const {
    const TiledProperty* p = layer.properties.Find(key);
    if (!p) return fallback;
    if (!p->value.is_string())
      Place{map_.file, layer.name}.Fail(std::string("properties.") + key, "expected a string");
    return p->value.get<std::string>();
  }

  static std::string ShownName(const TiledObject& o) { return o.name.empty() ? o.type : o.name; }

  // A layer in a group makes an object named after the layer alone.
  static std::string LayerObjectName(const TiledLayer& layer) {
    // "Group/Layer" gives "Layer"; with no slash, npos + 1 is 0 and the full name stays.
    return layer.name.substr(layer.name.find_last_of('/') + 1);
  }

  // Maps object ids to scene paths such as "/Forest/Entities/Nest". The parts must match the names
  // that Build, ObjectLayer, Obstacle and Instance give their objects, or the references made in
  // Value would lead nowhere.
  void NameObjects(const TiledLayer& layer) {
    for (const TiledObject& o : layer.objects)
      paths_[o.id] = "/" + rootName_ + "/" + LayerObjectName(layer) + "/" + ShownName(o);
  }

  // Where an object stands: a point, the middle of a shape, the foot of a tile.
  Vec2 Anchor(const TiledObject& o) const {
    switch (o.shape) {
      case TiledObject::Shape::Rectangle:
      case TiledObject::Shape::Ellipse:
        // Tiled turns a shape about its position, not its middle, so the offset to the middle is
        // turned as well. At (100, 100) with size (40, 20) and 90 degrees, the half size (20, 10)
        // becomes (-10, 20) and the middle is (90, 120).
        return frame_.World(o.position + Rotate(o.size / 2.0f, o.rotation));
      case TiledObject::Shape::Tile:
        // A tile object's position is its bottom-left corner, so half the width along the bottom
        // edge reaches the foot.
        return frame_.World(o.position + Rotate({o.size.x / 2, 0}, o.rotation));
      default:
        return frame_.World(o.position);
    }
  }

  Json ObjectLayer(const TiledLayer& layer) {
    Json children = Json::array();
    for (const TiledObject& o : layer.objects) {
      const Place at{map_.file, ObjectPath(layer.name, o)};
      if (o.type.empty())
        at.Fail("type", "an object needs a class (the Class, or Type, field in Tiled) naming what it is");
      if (!InReach(Anchor(o)))
        at.Fail("x", "the object lies farther than " + std::to_string(int(kReach)) +
                         " units from the world origin");
      // "Obstacle" is built in and needs no entry in the class table; MapClasses::Read refuses a
      // class of that name, so the two cannot clash.
      children.push_back(o.type == "Obstacle" ? Obstacle(o, at) : Instance(o, at));
    }
    return {{"name", LayerObjectName(layer)}, {"children", std::move(children)}};
  }

  Json Obstacle(const TiledObject& o, const Place& at) {
    const Vec2 centre = Anchor(o);
    Json components = Json::array({StaticBody()});
    // The lowest world y of the obstacle, set by whichever branch runs below. It becomes the
    // object's z and the height at which its sprite stands.
    float footY = centre.y;
    // An unrotated ellipse whose sides differ by at most 5 percent of the longer one passes as a
    // circle: 100 x 96 pixels does, 100 x 90 does not and goes the way of the strips.
    const bool round = o.shape == TiledObject::Shape::Ellipse && o.rotation == 0 &&
                       std::abs(o.size.x - o.size.y) <= 0.05f * std::max(o.size.x, o.size.y);
    if (o.shape == TiledObject::Shape::Point || o.shape == TiledObject::Shape::Polyline ||
        (o.shape != TiledObject::Shape::Polygon && (o.size.x <= 0 || o.size.y <= 0)))
      at.Fail("type", "an obstacle needs an area: a rectangle, an ellipse or a polygon");
    // Cheap limit for shapes that have a size; a polygon's real extent is known only from its
    // points and is checked once the outline is built.
    const Vec2 extent = frame_.Size(o.size);
    if (extent.x > kMaxObstacleSide || extent.y > kMaxObstacleSide)
      at.Fail("width",
              "an obstacle is larger than " + std::to_string(int(kMaxObstacleSide)) + " units on a side");
    if (round) {
      const float radius = frame_.Size(o.size).x / 2;
      components.push_back({{"type", "CircleCollider"}, {"radius", Round(radius)}});
      components.push_back({{"type", "NavMeshObstacle"}, {"shape", "Circle"}, {"radius", Round(radius)}});
      footY = centre.y - radius;
    } else if (o.shape == TiledObject::Shape::Rectangle && o.rotation == 0) {
      const Vec2 size = frame_.Size(o.size);
      components.push_back({{"type", "BoxCollider"}, {"size", Vec(size)}});
      components.push_back({{"type", "NavMeshObstacle"}, {"shape", "Box"}, {"size", Vec(size)}});
      footY = centre.y - size.y / 2;
    } else {
      // Any other outline: strips of boxes.
      std::vector<Vec2> outline;
      // Outline points are stored relative to the centre, because the offsets and centres of the
      // boxes made from them are relative to the object.
      if (o.shape == TiledObject::Shape::Polygon) {
        for (Vec2 p : o.points) outline.push_back(frame_.World(o.position + Rotate(p, o.rotation)) - centre);
      } else if (o.shape == TiledObject::Shape::Ellipse) {
        const Vec2 half = o.size / 2.0f;
        // The ellipse is approximated by 32 points, worked out in its own unrotated box and then
        // turned with it.
        for (int i = 0; i < 32; ++i) {
          const float a = static_cast<float>(i) / 32 * 2 * 3.14159265f;
          const Vec2 local = half + Vec2(half.x * std::cos(a), half.y * std::sin(a));
          outline.push_back(frame_.World(o.position + Rotate(local, o.rotation)) - centre);
        }
      } else {
        for (Vec2 corner : {Vec2(0, 0), Vec2(o.size.x, 0), o.size, Vec2(0, o.size.y)})
          outline.push_back(frame_.World(o.position + Rotate(corner, o.rotation)) - centre);
      }
      // Measured on the turned outline, whose bounds can be larger than the shape's own width and
      // height.
      Vec2 lo = outline[0], hi = outline[0];
      for (Vec2 p : outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      if (hi.x - lo.x > kMaxObstacleSide || hi.y - lo.y > kMaxObstacleSide)
        at.Fail("polygon", "an obstacle's outline is larger than " + std::to_string(int(kMaxObstacleSide)) +
                               " units on a side");
      // Boxes a tenth of a tile high, and no more than 200 rows and columns of them.
      const float step = std::max(frame_.unitsPerTile / 10, std::max(hi.x - lo.x, hi.y - lo.y) / 200);
      const auto strips = Rasterise(outline, step);
      if (strips.empty()) at.Fail("polygon", "the outline covers no area");
      footY = centre.y;
      for (const Span& s : strips) {
        const Vec2 mid = (s.min + s.max) / 2.0f, size = s.max - s.min;
        components.push_back({{"type", "BoxCollider"}, {"offset", Vec(mid)}, {"size", Vec(size)}});
        components.push_back(
            {{"type", "NavMeshObstacle"}, {"shape", "Box"}, {"center", Vec(mid)}, {"size", Vec(size)}});
        // Strip coordinates are relative to the centre, so the centre's y is added back to compare
        // world heights.
        footY = std::min(footY, centre.y + s.min.y);
      }
    }
    Json object = {
        {"name", ShownName(o)}, {"position", Vec(centre, footY)}, {"components", std::move(components)}};
    for (const TiledProperty& p : o.properties.list) {
      // Every other property is refused rather than ignored, so a misspelt name shows up as an
      // error.
      if (p.name != "sprite" || !p.value.is_string())
        at.Fail("properties." + p.name, "an obstacle takes one property, \"sprite\" (a string)");
      // The sprite is a child, moved down from the centre to the foot, so that the object itself
      // can stay at the centre its colliders are measured from.
      object["children"] =
          Json::array({{{"name", "Sprite"},
                        {"position", Vec({0, footY - centre.y}, 0)},
                        {"components", Json::array({Sprite(p.value.get<std::string>(), "Default", 0)})}}});
    }
    return object;
  }

  // Converts a property to the form the scene JSON uses; colours and object references change, and
  // the other types pass through as they are.
  Json Value(const TiledProperty& p, const Place& at) const {
    if (p.type == "color") {
      const std::string s = p.value.get<std::string>();
      if (s.empty()) return Json::array({0, 0, 0, 0});
      const auto byte = [&](std::size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0; };
      // Tiled writes "#RRGGBB" or "#AARRGGBB".
      if (s.size() == 7) return Json::array({byte(1), byte(3), byte(5), 1.0});
      // Tiled puts alpha first and the result has it last: "#80FF0000" becomes red 1, green 0,
      // blue 0 and alpha 128/255, about 0.5.
      return Json::array({byte(3), byte(5), byte(7), byte(1)});
    }
    if (p.type == "object") {
      const int id = p.value.get<int>();
      // Id 0 is Tiled's way of saying that no object is chosen.
      if (id == 0) return nullptr;
      auto it = paths_.find(id);
      if (it == paths_.end())
        at.Fail("properties." + p.name,
                "names object id " + std::to_string(id) + ", which is in no object layer");
      // The double braces make a JSON object with the single key "ref", not an array.
      return {{"ref", it->second}};
    }
    return p.value;
  }

  Json Instance(const TiledObject& o, const Place& at) {
    auto found = classes_.byName.find(o.type);
    if (found == classes_.byName.end()) {
      std::string known;
      for (const auto& [name, _] : classes_.byName) known += (known.empty() ? "" : ", ") + name;
      at.Fail("type", "unknown object class \"" + o.type + "\" (the classes are Obstacle, " + known + ")");
    }
    const MapClass& cls = found->second;
    const Vec2 p = Anchor(o);
    // A copy in both cases, so what is changed below stays with this one object and not with its
    // class.
    Json object = cls.templatePath.empty() ? cls.object : Json{{"template", cls.templatePath}};
    object["name"] = ShownName(o);
    object["position"] = Vec(p, 0);
    Json fields = Json::object();  // component type -> field -> value

    // Sends one value to its place: tag, layer and active go on the object itself, anything else
    // to a component's field. An alias is resolved once, so its target must be a final name and
    // not another alias.
    auto apply = [&](const std::string& name, const Json& value, const std::string& field) {
      std::string target = name;
      if (auto alias = cls.aliases.find(name); alias != cls.aliases.end()) target = alias->second;
      if (target == "tag" || target == "layer" || target == "active") {
        object[target] = value;
        return;
      }
      // Split at the first dot: "Mover.speed" sets field "speed" of component "Mover". A name with
      // no dot, or with nothing before or after it, is refused, and the error lists the class's
      // aliases.
      const std::size_t dot = target.find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
        std::string names;
        for (const auto& [alias, _] : cls.aliases) names += ", " + alias;
        at.Fail(field, "unknown property \"" + name + "\": use Component.field, tag, layer, active" + names);
      }
      fields[target.substr(0, dot)][target.substr(dot + 1)] = value;
    };
    // The class's values go first, so a property on the object in the map replaces the one its
    // class sets.
    for (const auto& [name, value] : cls.set.items()) apply(name, value, "properties." + name);
    for (const TiledProperty& prop : o.properties.list)
      apply(prop.name, Value(prop, at), "properties." + prop.name);

    if (!fields.empty()) {
      if (!cls.templatePath.empty()) {
        // The template's components are not at hand here, so their names are passed on unchecked;
        // for an inline object they are checked below.
        object["overrides"] = {{"", {{"components", fields}}}};
      } else {
        Json& components = object["components"];
        for (const auto& field : fields.items()) {
          const std::string type = field.key();
          // Finds the first component of that type. Properties can only adjust components the
          // class already lists, never add one.
          auto c = std::find_if(components.begin(), components.end(),
                                [&](const Json& entry) { return entry.value("type", "") == type; });
          if (c == components.end())
            at.Fail("properties." + type, "the class \"" + o.type + "\" has no component " + type);
          // Overwrites the given fields and keeps the component's others.
          c->update(field.value());
        }
      }
    }
    return object;
  }

  const TiledMap& map_;
  const MapClasses& classes_;
  std::string rootName_;
  Frame frame_;
  // One entry per cell, row by row as Index counts, filled by FindWalkable.
  std::vector<char> open_, walkable_;
  std::map<int, std::string> paths_;
};

}  // namespace

// Reads the class table strictly: an unknown key or a value of the wrong type is an error naming
// the class and the key, so a typing slip cannot go unnoticed.
MapClasses MapClasses::Read(const nlohmann::json& json, const std::string& file) {
  MapClasses out;
  if (!json.is_object() || !json.contains("classes") || !json["classes"].is_object())
    throw DataError(file, "", "classes", "expected {\"classes\": {name: class, ...}}");
  for (const auto& [name, entry] : json["classes"].items()) {
    const std::string where = "classes." + name;
    if (name == "Obstacle") throw DataError(file, "", where, "\"Obstacle\" is the map's own class");
    if (!entry.is_object()) throw DataError(file, "", where, "expected an object");
    MapClass cls;
    for (const auto& [key, value] : entry.items()) {
      if (key == "template" && value.is_string()) {
        cls.templatePath = value.get<std::string>();
      } else if (key == "object" && value.is_object()) {
        cls.object = value;
        // Guarantees the array that Instance searches when it applies fields to an inline object.
        if (!cls.object.contains("components")) cls.object["components"] = Json::array();
        if (!cls.object["components"].is_array())
          throw DataError(file, "", where + ".object.components", "expected an array");
      } else if (key == "properties" && value.is_object()) {
        for (const auto& [alias, target] : value.items()) {
          if (!target.is_string())
            throw DataError(file, "", where + ".properties." + alias, "expected a string");
          cls.aliases[alias] = target.get<std::string>();
        }
      } else if (key == "set" && value.is_object()) {
        cls.set = value;
      } else {
        throw DataError(file, "", where + "." + key,
                        "unknown key or wrong type (template: a string; object, properties, set: objects)");
      }
    }
    // The two tests are equal both when neither form is given and when both are, so exactly one is
    // accepted. An empty template string counts as not given.
    if (cls.templatePath.empty() == cls.object.is_null())
      throw DataError(file, "", where, "a class needs either \"template\" or \"object\"");
    out.byName[name] = std::move(cls);
  }
  return out;
}

nlohmann::json BuildMapObjects(const TiledMap& map, const MapClasses& classes, const std::string& rootName) {
  // The builder lives only for this expression, and the returned JSON holds copies, so nothing in
  // it refers back to the map or the classes.
  return Builder(map, classes, rootName).Build();
}

}  // namespace kw
