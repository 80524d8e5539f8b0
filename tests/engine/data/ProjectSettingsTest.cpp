/*
 * Checks how ProjectSettings turns JSON into layer names, tags, build scenes and a layer collision
 * table. One test reads the game's real settings file, so changing that file means changing the
 * expected tables here; the others use inline JSON or no file at all. Bad input must throw a
 * DataError that carries the file name and the path of the offending field.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/data/DataError.h"
#include "engine/data/ProjectSettings.h"

namespace kw {
namespace {

using nlohmann::json;

// KW_ASSETS_DIR must be a string literal, as it is joined to the rest of the path at compile time.
json ProjectFile() {
  std::ifstream in(KW_ASSETS_DIR "/Settings/Project.json");
  return json::parse(in);
}

TEST(ProjectSettingsTest, GameLayersTagsAndScenes) {
  const ProjectSettings s = ProjectSettings::FromJson(ProjectFile(), "Settings/Project.json");
  const std::vector<std::pair<std::string, int>> layers = {
      {"Default", 0},     {"TransparentFX", 1}, {"Ignore Raycast", 2},   {"Water", 4},
      {"UI", 5},          {"Troll", 6},         {"ThrowItem", 7},        {"LiveWood", 8},
      {"Player", 9},      {"Enemy", 10},        {"Enemy(AutoLock)", 11}, {"Entity", 12},
      {"LightTower", 13}, {"DroppedItem", 14},     {"Roots", 15}};
  for (const auto& [name, number] : layers) {
    EXPECT_EQ(s.LayerFromName(name), number) << name;
    EXPECT_EQ(s.LayerName(number), name);
  }
  // Numbers without a name give an empty string and no error: 3 is a gap between layers, 16 lies
  // past the last named one and -1 is out of range.
  EXPECT_EQ(s.LayerName(3), "");
  EXPECT_EQ(s.LayerName(16), "");
  EXPECT_EQ(s.LayerName(-1), "");
  EXPECT_EQ(s.LayerFromName("Enemy(autolock)"), std::nullopt);
  for (const char* tag : {"Untagged", "Player", "Enemy", "DroppedItem", "Stop", "MainCamera", "EditorOnly",
                          "Respawn", "Finish", "GameController", "LightHouseWayPoint"})
    EXPECT_TRUE(s.IsTag(tag)) << tag;
  // The loop above finds the 11 expected tags; the size shows that there are no others.
  EXPECT_EQ(s.tags().size(), 11u);
  EXPECT_FALSE(s.IsTag("player"));
  EXPECT_EQ(s.buildScenes(), (std::vector<std::string>{"Scenes/StartMenu", "Scenes/GameScene", "Scenes/Clearing"}));
  EXPECT_TRUE(s.LayersCollide(9, 10));
  // The roots stop the creatures' bodies only.
  for (const auto& [name, number] : layers) EXPECT_EQ(s.LayersCollide(15, number), name == "Enemy") << name;
}

TEST(ProjectSettingsTest, DefaultsWithoutAFile) {
  const ProjectSettings s;
  EXPECT_EQ(s.LayerFromName("Default"), 0);
  EXPECT_EQ(s.LayerFromName("UI"), 5);
  EXPECT_TRUE(s.IsTag("Untagged"));
  EXPECT_TRUE(s.buildScenes().empty());
  // Layer 31 is the highest number, as 32 is refused below, and unnamed layers collide by default.
  EXPECT_TRUE(s.LayersCollide(0, 31));
}

TEST(ProjectSettingsTest, IgnoredPairsStopCollidingBothWays) {
  const json file = json::parse(R"({
    "layers": {"Default": 0, "UI": 5, "Player": 9},
    "ignoreCollisions": [["UI", "Player"], [9, 9]]
  })");
  // A pair may hold names or numbers: "UI" and "Player" resolve to 5 and 9, while [9, 9] stops a
  // layer from colliding with itself.
  const ProjectSettings s = ProjectSettings::FromJson(file, "p.json");
  EXPECT_FALSE(s.LayersCollide(5, 9));
  EXPECT_FALSE(s.LayersCollide(9, 5));
  EXPECT_FALSE(s.LayersCollide(9, 9));
  EXPECT_TRUE(s.LayersCollide(5, 5));
  EXPECT_TRUE(s.LayersCollide(0, 9));
  EXPECT_TRUE(s.IsTag("Untagged"));  // always a tag, listed or not
}

TEST(ProjectSettingsTest, BadSettingsNameTheField) {
  struct Case {
    std::string file;
    std::string field;
  };
  // Fields are paths into the JSON with indices from 0. Of two clashing entries the later one is
  // named: "B" repeats the 3 of "A", so the error is at layers.B.
  const std::vector<Case> cases = {
      {R"([])", ""},
      {R"({"layer": {}})", "layer"},
      {R"({"layers": {"Player": 32}})", "layers.Player"},
      {R"({"layers": {"Player": "9"}})", "layers.Player"},
      {R"({"layers": {"A": 3, "B": 3}})", "layers.B"},
      {R"({"tags": ["Player", 3]})", "tags[1]"},
      {R"({"tags": ["Player", "Player"]})", "tags[1]"},
      {R"({"buildScenes": ["Scenes/A", ""]})", "buildScenes[1]"},
      {R"({"ignoreCollisions": [["UI", "Sky"]]})", "ignoreCollisions[0]"},
      {R"({"ignoreCollisions": [["UI"]]})", "ignoreCollisions[0]"},
      {R"({"ignoreCollisions": {"UI": "Player"}})", "ignoreCollisions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      ProjectSettings::FromJson(json::parse(c.file), "Settings/Project.json");
      // Reached only when FromJson returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "Settings/Project.json");
      EXPECT_EQ(e.field(), c.field);
    }
  }
}

}  // namespace
}  // namespace kw
