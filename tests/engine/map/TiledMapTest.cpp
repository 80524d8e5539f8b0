/*
 * Covers the path from a Tiled map to objects in a world. Small maps made in memory, each spoiled
 * in one way, go through ReadTiledMap and BuildMapObjects, and the full error text is compared.
 * File tests check syntax errors, flip bits and external tilesets. The glade fixture is then
 * instantiated in a world with the engine's systems to check merged ground and wall rectangles,
 * object placement and routes over the navigation mesh.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/data/DataError.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/map/TiledMap.h"
#include "engine/map/TiledMapLoader.h"
#include "engine/map/TiledScene.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

namespace kw {
namespace {

using Json = nlohmann::json;

// A 2 x 1 map with one embedded tileset of two tiles and one object.
Json SmallMap() {
  // The valid base that each bad case changes in one place. Tile ids count from firstgid: 1 is the
  // plain tile with local id 0, and 2 is local id 1, the blocked "Wall". Layer 0 holds the tiles
  // and layer 1 the object, the indexes the cases use.
  return Json::parse(R"({
    "type": "map", "orientation": "orthogonal", "infinite": false, "width": 2, "height": 1,
    "tilewidth": 32, "tileheight": 32,
    "tilesets": [{"firstgid": 1, "name": "Set", "tilecount": 2, "tilewidth": 32, "tileheight": 32,
                  "tiles": [{"id": 1, "type": "Wall", "properties": [{"name": "blocked", "type": "bool", "value": true}]}]}],
    "layers": [
      {"id": 1, "name": "Ground", "type": "tilelayer", "width": 2, "height": 1, "data": [1, 2]},
      {"id": 2, "name": "Things", "type": "objectgroup", "objects": [
        {"id": 7, "name": "Nest", "type": "Marker", "point": true, "x": 16, "y": 16,
         "properties": [{"name": "radius", "type": "float", "value": 1.5}]}]}]
  })");
}

MapClasses Markers() {
  // Makes the short property name "radius" on a Marker stand for CircleCollider.radius; "size" has
  // no such entry, which one of the cases depends on.
  return MapClasses::Read(Json::parse(R"({"classes": {"Marker": {"template": "Prefabs/Marker",
                                           "properties": {"radius": "CircleCollider.radius"}}}})"),
                          "Maps/Classes.json");
}

// Stands in for the loader of external tilesets. An embedded tileset never needs it, so it throws
// only for a map that names a source.
nlohmann::json NoTilesets(const std::string& source) { throw DataError(source, "", "", "no such tileset"); }

struct BadMap {
  // Also becomes the last part of the test's name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  std::function<void(Json&)> spoil;
  const char* message;  // the whole DataError text
};

class BadMapTest : public ::testing::TestWithParam<BadMap> {};

TEST_P(BadMapTest, IsADataErrorNamingTheFileTheLayerAndTheObject) {
  // Each case spoils a map of its own, so the changes can't add up.
  Json json = SmallMap();
  GetParam().spoil(json);
  try {
    // Reading and building share the try block because some faults only show in the second step:
    // the reader isn't given the object classes, so an unknown one passes it.
    const TiledMap map = ReadTiledMap(json, "Maps/Small.tmj", NoTilesets);
    BuildMapObjects(map, Markers(), "Small");
    FAIL() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// The messages name the layer for faults in a layer, and layer, object and id for faults in an
// object, so someone working in Tiled can find the spot. Faults of the map itself name only the
// field. The tile case also turns the index into a cell: data[1] in a map two wide is column 1,
// row 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMapTest,
    ::testing::Values(
        BadMap{"LayerWithoutData", [](Json& j) { j["layers"][0].erase("data"); },
               "Maps/Small.tmj: object \"Ground\", field \"data\": missing"},
        BadMap{"LayerWithoutType", [](Json& j) { j["layers"][1].erase("type"); },
               "Maps/Small.tmj: object \"Things\", field \"type\": missing"},
        BadMap{"TileIdBeyondEveryTileset", [](Json& j) { j["layers"][0]["data"][1] = 9; },
               "Maps/Small.tmj: object \"Ground\", field \"data[1]\": tile id 9 is in no tileset (column 1, "
               "row 0)"},
        BadMap{"DataOfTheWrongSize", [](Json& j) { j["layers"][0]["data"] = Json::array({1}); },
               "Maps/Small.tmj: object \"Ground\", field \"data\": expected 2 x 1 = 2 tiles, found 1"},
        BadMap{"CompressedData",
               [](Json& j) {
                 // Both fields change, as in a map really saved this way. The encoding must be
                 // checked before the data, or the error would complain about the text in "data"
                 // and not say which setting to change.
                 j["layers"][0]["encoding"] = "base64";
                 j["layers"][0]["data"] = "AQAAAA==";
               },
               "Maps/Small.tmj: object \"Ground\", field \"encoding\": tile layer data must be CSV (in Map "
               "Properties: Tile Layer Format \"CSV\"), found \"base64\""},
        BadMap{"UnknownObjectClass", [](Json& j) { j["layers"][1]["objects"][0]["type"] = "Dragon"; },
               "Maps/Small.tmj: object \"Things/Nest (id 7)\", field \"type\": unknown object class "
               "\"Dragon\" (the "
               "classes are Obstacle, Marker)"},
        BadMap{"ObjectWithoutClass", [](Json& j) { j["layers"][1]["objects"][0]["type"] = ""; },
               "Maps/Small.tmj: object \"Things/Nest (id 7)\", field \"type\": an object needs a class (the "
               "Class, or "
               "Type, field in Tiled) naming what it is"},
        BadMap{
            "PropertyOfAnUnknownType",
            [](Json& j) { j["layers"][1]["objects"][0]["properties"][0]["type"] = "vector"; },
            "Maps/Small.tmj: object \"Things/Nest (id 7)\", field \"properties.radius\": the property type "
            "\"vector\" is not read (string, int, float, bool, color, file or object)"},
        BadMap{"PropertyValueNotOfItsType",
               [](Json& j) {
                 // Replaces the whole property, so the name is valid or not only after its value
                 // is checked; the fraction in an int is what gets reported.
                 j["layers"][1]["objects"][0]["properties"][0] = {
                     {"name", "count"}, {"type", "int"}, {"value", 1.5}};
               },
               "Maps/Small.tmj: object \"Things/Nest (id 7)\", field \"properties.count\": expected a whole "
               "number, "
               "found the number 1.5"},
        BadMap{"PropertyNamingNoField",
               [](Json& j) { j["layers"][1]["objects"][0]["properties"][0]["name"] = "size"; },
               "Maps/Small.tmj: object \"Things/Nest (id 7)\", field \"properties.size\": unknown property "
               "\"size\": "
               "use Component.field, tag, layer, active, radius"},
        BadMap{"ObjectWithoutPosition", [](Json& j) { j["layers"][1]["objects"][0].erase("x"); },
               "Maps/Small.tmj: object \"Things/Nest (id 7)\", field \"x\": missing"},
        BadMap{"ObstacleWithoutArea", [](Json& j) { j["layers"][1]["objects"][0]["type"] = "Obstacle"; },
               "Maps/Small.tmj: object \"Things/Nest (id 7)\", field \"type\": an obstacle needs an area: a "
               "rectangle, "
               "an ellipse or a polygon"},
        BadMap{"InfiniteMap", [](Json& j) { j["infinite"] = true; },
               "Maps/Small.tmj: field \"infinite\": an infinite map is not read: save it with a fixed size"},
        BadMap{"IsometricMap", [](Json& j) { j["orientation"] = "isometric"; },
               "Maps/Small.tmj: field \"orientation\": only orthogonal maps are read, found \"isometric\""},
        BadMap{"MissingExternalTileset",
               [](Json& j) {
                 // Swaps the embedded tileset for a reference to a file, which brings NoTilesets
                 // into play. The error names the tileset file, not the map that refers to it.
                 j["tilesets"][0] = {{"firstgid", 1}, {"source", "Gone.tsj"}};
               },
               "Gone.tsj: no such tileset"}),
    [](const ::testing::TestParamInfo<BadMap>& info) { return info.param.name; });

TEST(TiledMapFile, BrokenJsonNamesTheFileAndTheLine) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "Broken.tmj";
  // The unnamed stream is destroyed at the end of this statement, so the text is written and the
  // file closed before it is read. The missing value is on the third line.
  std::ofstream(path) << "{\n  \"type\": \"map\",\n  \"width\": ,\n}";
  try {
    ReadTiledMapFile(path, "Maps/Broken.tmj");
    FAIL() << "no error";
  } catch (const DataError& e) {
    // Errors carry the name given as the second argument, not the place on disk.
    EXPECT_EQ(e.file(), "Maps/Broken.tmj");
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
  }
}

TEST(TiledMapFile, FlipBitsAndExternalTilesetsAreRead) {
  const TiledMap map = ReadTiledMapFile(KW_FIXTURES_DIR "/map/Maps/Glade.tmj", "Maps/Glade.tmj");
  ASSERT_EQ(map.tilesets.size(), 1u);
  EXPECT_EQ(map.tilesets[0].source, "Glade.tsj");
  Json flipped = SmallMap();
  // The value is the tile id 1 with the highest bit set, which Tiled uses for a horizontal flip.
  flipped["layers"][0]["data"][0] = 0x80000001u;  // tile 1 mirrored
  const TiledMap read = ReadTiledMap(flipped, "Maps/Small.tmj", NoTilesets);
  // The flip bit must be stripped from the id; left in, the number would be far beyond the
  // tileset.
  EXPECT_EQ(read.layers[0].At(0, 0), 1u);
  // Tile takes the map-wide id: 2 less the firstgid of 1 is local id 1, the only tile with a type.
  EXPECT_EQ(read.Tile(2)->tile->type, "Wall");
}

// The fixture glade (8 x 6 cells of 1 unit, the world origin at its bottom-left corner):
//   row 0  WWWWWWWW
//   row 1  W......W
//   row 2  W..WW..W    W thicket (blocked), r roots (open, off the navigation mesh)
//   row 3  W..WW..W
//   row 4  W.....rW
//   row 5  WWWWWWWW
class GladeTest : public ::testing::Test {
 protected:
  // Component types and systems must be in place before Build, which creates the objects that use
  // them.
  GladeTest() {
    RegisterEngineComponents(registry);
    AddEngineSystems(world);
  }
  SceneObject* Build() {
    // The two paths are the map and the classes that give its objects their meaning; both are
    // looked up under the world's resource root.
    SceneObject* root = world.Instantiate(LoadMapTemplate(world, "Maps/Glade", "Maps/Classes"));
    // Runs one frame so that the engine's systems have had a turn before a test looks at the
    // result.
    world.Frame(0.02);
    return root;
  }
  // Declared before the world, which holds a pointer to it, so it is built first and destroyed
  // last.
  ComponentRegistry registry;
  World world{{.registry = &registry, .resourceRoots = {KW_FIXTURES_DIR "/map"}}};
};

TEST_F(GladeTest, BuildsGroundWallsAndTheObjectLayersInOrder) {
  SceneObject* root = Build();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Glade");
  ASSERT_EQ(root->transform().childCount(), 4u);  // Ground, Walls, Route, Things

  // Walkable, merged: row 1; the left side down to row 4; the right block; the rest of row 4 up to the roots.
  const auto* surface = world.Find("Glade/Ground")->GetComponent<NavMeshSurface>();
  ASSERT_NE(surface, nullptr);
  std::vector<std::array<float, 4>> rects;
  for (const NavRect& r : surface->rects()) rects.push_back({r.min.x, r.min.y, r.max.x, r.max.y});
  // Rows count down from the top while y goes up, so row r lies between y = 5 - r and 6 - r. Row 1
  // becomes {1, 4, 7, 5}, for columns 1 to 6. The last rectangle is columns 3 to 5 of row 4,
  // ending at x = 6 where the roots begin. The order is part of the check.
  EXPECT_EQ(rects,
            (std::vector<std::array<float, 4>>{{1, 4, 7, 5}, {1, 1, 3, 4}, {5, 2, 7, 4}, {3, 1, 6, 2}}));

  // Ground: 47 floor tiles (the roots have no sprite) and 28 thicket tiles, all beside open ground.
  const Transform& ground = world.Find("Glade/Ground")->transform();
  // The floor lies under the thicket too: 8 x 6 = 48 cells less the one with roots. The thicket
  // tiles are the 28 W cells of the drawing.
  EXPECT_EQ(ground.childCount(), 47u + 28u);
  // Tile objects are named by layer, column and row, so this is the top left cell of the middle
  // block. Row 2 ends at y = 3, which gives the foot, and x = 3.5 is the middle of column 3.
  const SceneObject& hedge = *world.Find("Glade/Ground/Walls 3 2");
  EXPECT_EQ(hedge.GetComponent<SpriteRenderer>()->sprite(), "Sprites/Hedge");
  EXPECT_EQ(hedge.transform().position(), Vec3(3.5f, 3, 3))
      << "standing: at the cell's foot, depth of its height";

  // Walls: the top row, the two sides, the middle block, the bottom row; then the four outside.
  const Transform& walls = world.Find("Glade/Walls")->transform();
  ASSERT_EQ(walls.childCount(), 9u);
  // Index 3 follows the order above: top row, left, right, middle. The block spans x 3 to 5 and y
  // 2 to 4, hence the centre (4, 3) and the size 2 x 2.
  const SceneObject& middle = walls.GetChild(3)->gameObject();
  EXPECT_EQ(middle.transform().position(), Vec3(4, 3, 0));
  EXPECT_EQ(middle.GetComponent<BoxCollider>()->size(), Vec2(2, 2));

  // The route keeps its order; an object without a name is named after its class.
  const Transform& route = world.Find("Glade/Route")->transform();
  ASSERT_EQ(route.childCount(), 2u);
  EXPECT_EQ(route.GetChild(0)->gameObject().name(), "Start");
  EXPECT_EQ(route.GetChild(0)->gameObject().tag(), "Stop");
  // The middle of column 1 in row 1.
  EXPECT_EQ(route.GetChild(0)->position(), Vec3(1.5f, 4.5f, 0));
  EXPECT_EQ(route.GetChild(1)->gameObject().name(), "Point");

  // A template instance with its properties; obstacles as a circle and as strips of boxes.
  const SceneObject& beacon = *world.Find("Glade/Things/Beacon");
  EXPECT_EQ(beacon.tag(), "Stop");
  EXPECT_EQ(beacon.transform().position(), Vec3(1.5f, 2.5f, 0)) << "a rectangle stands at its middle";
  EXPECT_FLOAT_EQ(beacon.GetComponent<CircleCollider>()->radius(), 0.75f);
  EXPECT_FLOAT_EQ(world.Find("Glade/Things/Boulder")->GetComponent<CircleCollider>()->radius(), 0.5f);
  const SceneObject& wedge = *world.Find("Glade/Things/Wedge");
  // A slanted outline is approached by a stack of boxes. Only a lower limit is checked, so finer
  // strips would still pass.
  EXPECT_GE(wedge.GetComponents<BoxCollider>().size(), 5u);
  // The picture sits on a child object named "Sprite", not on the obstacle that carries the
  // colliders.
  EXPECT_EQ(wedge.transform().Find("Sprite")->gameObject().GetComponent<SpriteRenderer>()->sprite(),
            "Sprites/Rock");
}

// The boulder closes row 4 east of the left side, so the way goes up the left and along row 1.
TEST_F(GladeTest, TheNavigationMeshGoesAroundTheMiddleAndNotOverTheRoots) {
  Build();
  const NavMesh* mesh = NavigationSystem::Of(world).navMesh();
  ASSERT_NE(mesh, nullptr);
  // From the bottom left, column 1 of row 4, to the top right, column 6 of row 1. The straight
  // line between them crosses the middle block.
  const auto around = mesh->FindPath({1.5f, 1.5f}, {6.5f, 4.5f}, 0.5f);
  ASSERT_GE(around.size(), 3u) << "a bend round the middle block";
  for (Vec2 corner : around)
    EXPECT_FALSE(corner.x > 3.2f && corner.x < 4.8f && corner.y > 2.2f && corner.y < 3.8f);
  // The target is the middle of the roots cell, column 6 of row 4. A target that can't be reached
  // gives an empty path, not one to the nearest point.
  EXPECT_TRUE(mesh->FindPath({1.5f, 1.5f}, {6.5f, 1.5f}, 0.2f).empty()) << "the roots cell is off the mesh";
}

}  // namespace
}  // namespace kw
