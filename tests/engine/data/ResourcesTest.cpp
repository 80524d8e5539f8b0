/*
 * Exercises Resources against fixture folders: listing templates, finding what kind of thing a
 * path names, caching, and reporting problems. Paths are given without an extension and relative
 * to the roots passed to the constructor. Two styles of failure are compared: the Load and Find
 * calls log an error and return an empty result, while the Require calls throw a DataError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/Resources.h"
#include "tests/engine/data/DataTestTypes.h"

namespace kw {
namespace {

const std::string& kFixtures = datatest::kFixtures;

TEST(ResourcesTest, LoadAllTemplatesIsRecursiveAndInByteOrder) {
  // The second root lies inside the first one's folder, yet its files are addressed from its own
  // top, so both roots can offer the same path; the list below holds such a path once.
  Resources resources({kFixtures, kFixtures + "/SecondRoot"});
  LogCapture log;
  std::vector<std::string> paths;
  for (const auto& t : resources.LoadAllTemplates("LoadAll/")) paths.push_back(t->path());
  // Uppercase sorts before lowercase; the broken file and the .txt are left out.
  EXPECT_EQ(paths, (std::vector<std::string>{"LoadAll/Bush", "LoadAll/Cedar", "LoadAll/HugeTerror",
                                             "LoadAll/Sub/Deep", "LoadAll/Zed", "LoadAll/apple"}));
  // The broken file costs one log entry and is skipped; the templates after it still load.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "LoadAll/Broken.json: JSON syntax error at line 2"));
  // The first root that has a path wins.
  EXPECT_EQ(resources.LoadTemplate("LoadAll/Zed")->root()["name"], "Zed");
  EXPECT_TRUE(resources.LoadAllTemplates("Nowhere").empty());
}

TEST(ResourcesTest, LoadTellsWhatAPathNames) {
  Resources resources({kFixtures});
  LogCapture log;
  const Resource tmpl = resources.Load("Prefabs/Tree");
  // The kind is asserted before the matching member is used, so a wrong kind ends the test instead
  // of reading a member that wasn't filled.
  ASSERT_EQ(tmpl.kind, Resource::Kind::Template);
  EXPECT_EQ(tmpl.tmpl->name(), "Tree");
  EXPECT_EQ(tmpl.tmpl->file(), "Prefabs/Tree.json");
  const Resource data = resources.Load("Data/Table");
  ASSERT_EQ(data.kind, Resource::Kind::Json);
  EXPECT_EQ((*data.json)["rows"].size(), 3u);
  const Resource sprite = resources.Load("Sprites/Dot");
  ASSERT_EQ(sprite.kind, Resource::Kind::Sprite);
  EXPECT_EQ(sprite.sprite, std::filesystem::path(kFixtures) / "Sprites/Dot.png");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  EXPECT_FALSE(resources.Load("Sprites/Nope"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Sprites/Nope"));
}

TEST(ResourcesTest, LoadedFilesAreCached) {
  Resources resources({kFixtures});
  // Compares the returned pointers, so equal means the second call gave back the very same object
  // and not an equal copy.
  EXPECT_EQ(resources.LoadTemplate("Prefabs/Tree"), resources.LoadTemplate("Prefabs/Tree"));
  EXPECT_EQ(resources.LoadJson("Data/Table"), resources.LoadJson("Data/Table"));
}

TEST(ResourcesTest, ProblemsAreLoggedOnceAndGiveNothing) {
  Resources resources({kFixtures});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Prefabs/Nope", "Prefabs/Nope.json: no such resource"},
      {"Bad/Syntax", "Bad/Syntax.json: JSON syntax error at line 3, column 21 (byte 39)"},
      {"Bad/HugeNumber", "Bad/HugeNumber.json: unreadable JSON: number overflow parsing '1e400'"},
      {"../data/Prefabs/Tree", "not a valid resource path"},
      {"/Prefabs/Tree", "not a valid resource path"},
  };
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path);
    // A fresh capture for each path makes the count of one belong to that path alone.
    LogCapture log;
    EXPECT_EQ(resources.LoadTemplate(path), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, message));
    // Comes after the count so that anything this call does can't affect it. A path that failed
    // once must still throw here, even though the failure has already been met.
    EXPECT_THROW(resources.RequireJson(path), DataError);
  }
  LogCapture log;
  EXPECT_FALSE(resources.FindSprite("Sprites/Nope"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(resources.FindSprite("Sprites/Dot"), std::filesystem::path(kFixtures) / "Sprites/Dot.png");
}

TEST(ResourcesTest, TemplateFileMustHoldOneObject) {
  Resources resources({kFixtures});
  try {
    resources.RequireTemplate("Data/List");
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file(), "Data/List.json");
    EXPECT_EQ(e.problem(), "a template is one object, found array");
  }
  // The same file is accepted by LoadJson: the one-object rule belongs to templates, not to JSON
  // files in general.
  EXPECT_NE(resources.LoadJson("Data/List"), nullptr);  // fine as data
}

}  // namespace
}  // namespace kw
