#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/ProjectSettings.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

TEST(SpriteLibraryTest, WithoutASidecarTheWholeImageIsCentredAtAHundredPixelsPerUnit) {
  kwtest::RenderWorld w("plain");
  const std::string path = w.sprites.Add("Rock", 50, 20);
  kw::SpriteLibrary library(w.world.resources());
  const kw::Sprite* s = library.Get(path);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->pivot, kw::Vec2(0.5f, 0.5f));
  EXPECT_EQ(s->worldSize(), kw::Vec2(0.5f, 0.2f));
  EXPECT_EQ(s->uvRect(), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(library.Get(path), s);  // cached
  EXPECT_EQ(library.imageFile(s->image), w.sprites.root() / "Sprites/Rock.png");
}

TEST(SpriteLibraryTest, TheSidecarGivesPivotPixelsPerUnitAndFrames) {
  kwtest::RenderWorld w("sidecar");
  const std::string path =
      w.sprites.Add("Flame", 64, 32, R"({"pivot": [0.5, 0.1], "pixelsPerUnit": 32, "frames": [[0, 0, 32, 32], [32, 0, 32, 32]]})");
  kw::SpriteLibrary library(w.world.resources());
  const kw::Sprite* s = library.Get(path);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->pivot, kw::Vec2(0.5f, 0.1f));
  EXPECT_EQ(s->worldSize(1), kw::Vec2(1, 1));
  EXPECT_EQ(s->uvRect(1), glm::vec4(0.5f, 0, 1, 1));
  EXPECT_EQ(s->uvRect(3), s->uvRect(1));  // frames wrap around
  EXPECT_EQ(s->uvRect(-1), s->uvRect(1));
}

TEST(SpriteLibraryTest, ABadSidecarIsOneErrorNamingTheFileAndField) {
  struct Case {
    const char* sidecar;
    const char* field;
  };
  for (const Case& c :
       {Case{R"({"pivot": [0.5]})", "pivot"}, Case{R"({"pixelsPerUnit": 0})", "pixelsPerUnit"},
        Case{R"({"frames": [[0, 0, 40, 16]]})", "frames[0]"}, Case{R"({"pivott": [0, 0]})", "pivott"},
        // x + width beyond an int: refused, not wrapped round into the image
        Case{R"({"frames": [[2147483647, 0, 1, 16]]})", "frames[0]"},
        Case{R"({"frames": [[0, 0, 8, 4294967312]]})", "frames[0]"},
        Case{R"({"pixelsPerUnit": 1e300})", "pixelsPerUnit"}, Case{R"({"pivot": [1e39, 0]})", "pivot"}}) {
    kwtest::RenderWorld w("bad");
    const std::string path = w.sprites.Add("Broken", 32, 16, c.sidecar);
    kw::SpriteLibrary library(w.world.resources());
    kw::LogCapture log;
    EXPECT_EQ(library.Get(path), nullptr) << c.sidecar;
    EXPECT_EQ(library.Get(path), nullptr);
    ASSERT_EQ(log.records().size(), 1u) << c.sidecar;
    const std::string& message = log.records()[0].message;
    EXPECT_NE(message.find("Sprites/Broken.json"), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("\"") + c.field + "\""), std::string::npos) << message;
  }
}

TEST(SpriteLibraryTest, ANumberBeyondADoubleInTheSidecarIsAnErrorNamingTheFile) {
  kwtest::RenderWorld w("huge");
  const std::string path = w.sprites.Add("Huge", 32, 16, R"({"pixelsPerUnit": 1e400})");
  kw::SpriteLibrary library(w.world.resources());
  kw::LogCapture log;
  EXPECT_EQ(library.Get(path), nullptr);
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_NE(log.records()[0].message.find("Sprites/Huge.json: unreadable JSON"), std::string::npos)
      << log.records()[0].message;
}

TEST(SortingLayerSettingsTest, ListedInDrawingOrderWithDefaultsAndErrors) {
  const kw::ProjectSettings defaults;
  EXPECT_EQ(defaults.sortingLayers(), (std::vector<std::string>{"Background", "Default", "Foreground", "UI"}));
  const auto s = kw::ProjectSettings::FromJson(nlohmann::json::parse(R"({"sortingLayers": ["Default", "Top", "UI"]})"),
                                               "Settings/Project.json");
  EXPECT_EQ(s.SortingLayerIndex("Top"), 1);
  EXPECT_EQ(s.SortingLayerIndex("UI"), 2);
  EXPECT_FALSE(s.SortingLayerIndex("Background"));

  for (const char* bad : {R"({"sortingLayers": []})", R"({"sortingLayers": ["A", "A"]})", R"({"sortingLayers": [3]})"}) {
    try {
      kw::ProjectSettings::FromJson(nlohmann::json::parse(bad), "Settings/Project.json");
      ADD_FAILURE() << bad;
    } catch (const kw::DataError& e) {
      EXPECT_EQ(e.field().rfind("sortingLayers", 0), 0u) << e.what();
    }
  }
}

}  // namespace
