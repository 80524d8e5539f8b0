/*
 * Checks how a sprite library turns a path into a sprite, either from a PNG with an optional JSON
 * sidecar or from a packed atlas found in the resource roots. The tests write small images or use
 * the generated resources, build a library over a world's resources, and read back pivot, size,
 * texture rectangle, source and logged errors. A log capture has to exist before the step whose
 * error is counted: before the lookup for a sidecar, before the library is built for an atlas
 * index. The closing test stands apart and checks the list of sorting layers in the project
 * settings.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/ProjectSettings.h"
#include "engine/render/DrawList.h"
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
  // 50 by 20 pixels at 100 pixels per unit make 0.5 by 0.2 units.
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
  // The size is that of the frame, not of the image: 32 pixels at 32 per unit is 1 unit, while the
  // whole image would be 2 units wide.
  EXPECT_EQ(s->worldSize(1), kw::Vec2(1, 1));
  // The rectangle is two corners, not a corner and a size: x runs from 32/64 = 0.5 to 64/64 = 1.
  EXPECT_EQ(s->uvRect(1), glm::vec4(0.5f, 0, 1, 1));
  EXPECT_EQ(s->uvRect(3), s->uvRect(1));  // frames wrap around
  // A plain C++ remainder gives -1 % 2 = -1, so wrapping has to bring negative frames back into
  // range as well.
  EXPECT_EQ(s->uvRect(-1), s->uvRect(1));
}

TEST(SpriteLibraryTest, ABadSidecarIsOneErrorNamingTheFileAndField) {
  struct Case {
    const char* sidecar;
    const char* field;
  };
  // The image is 32 by 16, so a frame 40 wide sticks out. 4294967312 is 2^32 + 16: cut to 32 bits
  // it would be 16, exactly the image's height, and the bad frame would pass. 1e300 and 1e39 fit a
  // double but not a float.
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
    // The second lookup has to fail without logging again, since the count below is taken after
    // both.
    EXPECT_EQ(library.Get(path), nullptr);
    ASSERT_EQ(log.records().size(), 1u) << c.sidecar;
    const std::string& message = log.records()[0].message;
    EXPECT_NE(message.find("Sprites/Broken.json"), std::string::npos) << message;
    // The quotes are part of the search, so a message about "pivott" can't pass for one about
    // "pivot".
    EXPECT_NE(message.find(std::string("\"") + c.field + "\""), std::string::npos) << message;
  }
}

// 1e400 is past the largest double, about 1.8e308, so the parser itself gives up and there is no
// field to name. 1e300 in the test above does parse and is refused later, by field.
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

// The pixel of an atlas page that an image pixel's centre samples, through the place the
// library gives the image.
std::array<int, 2> PagePixel(const kw::AtlasPlace& place, int x, int y, int width, int height, int pageSize) {
  // The half moves the sample to the pixel's centre, away from the borders where rounding could
  // pick the neighbour.
  const glm::vec2 uv((x + 0.5f) / width, (y + 0.5f) / height);
  // The region is a corner followed by a size, in fractions of the page. With region (0.25, 0,
  // 0.5, 0.5), a page of 64 and an image 32 wide, x = 0 gives 0.25 + 0.5/32 * 0.5 = 0.2578, times
  // 64 is 16.5, which the cast cuts to page pixel 16.
  const glm::vec2 at = glm::vec2(place.region.x, place.region.y) + uv * glm::vec2(place.region.z, place.region.w);
  return {static_cast<int>(at.x * pageSize), static_cast<int>(at.y * pageSize)};
}

TEST(SpriteAtlasTest, AGeneratedSpriteIsDrawnFromTheAtlasWithTheSamePixelsAndSidecar) {
  kwtest::RenderRegistry types;
  kw::World world({.registry = &types.registry, .resourceRoots = {KW_GENERATED_DIR}});
  kw::SpriteLibrary library(world.resources());
  ASSERT_TRUE(library.atlas());
  const kw::SpriteAtlas& atlas = *library.atlas();
  // The white block lines and lights are drawn with.
  ASSERT_TRUE(library.atlasPlace(kw::kWhiteTexture));
  for (const char* path : {"Sprites/Player/Flame_0", "Sprites/Ground/Path", "Sprites/UI/Panel", "Sprites/Items/Log"}) {
    SCOPED_TRACE(path);
    const kw::Sprite* sprite = library.Get(path);
    ASSERT_TRUE(sprite);
    const kw::AtlasPlace* place = library.atlasPlace(sprite->image);
    ASSERT_TRUE(place);
    // An image drawn from the atlas has no file of its own to load, which shows as an empty path.
    EXPECT_TRUE(library.imageFile(sprite->image).empty());

    const std::string png = std::string(KW_GENERATED_DIR "/") + path + ".png";
    int w = 0, h = 0, channels = 0;
    // Four channels are asked for whatever the PNG holds, so that its pixels compare byte for byte
    // with the page's RGBA.
    stbi_uc* pixels = stbi_load(png.c_str(), &w, &h, &channels, 4);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(sprite->imageWidth, w);
    EXPECT_EQ(sprite->imageHeight, h);
    std::ifstream sidecar(std::string(KW_GENERATED_DIR "/") + path + ".json");
    const nlohmann::json meta = nlohmann::json::parse(sidecar);
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, meta["pixelsPerUnit"].get<float>());
    EXPECT_FLOAT_EQ(sprite->pivot.y, meta["pivot"][1].get<float>());

    std::ifstream page(atlas.PageFile(place->page), std::ios::binary);
    const std::vector<unsigned char> rgba{std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()};
    // A page file is bare RGBA with no header, four bytes for each pixel. The offsets computed
    // below rely on this size.
    ASSERT_EQ(rgba.size(), std::size_t{4} * atlas.pageSize * atlas.pageSize);
    int differing = 0, visible = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* want = pixels + (std::size_t(y) * w + x) * 4;
        if (want[3] == 0) continue;  // cut away with the empty border, or kept: either reads as nothing
        ++visible;
        const auto [px, py] = PagePixel(*place, x, y, w, h, atlas.pageSize);
        const glm::vec2 centre((px + 0.5f) / atlas.pageSize, (py + 0.5f) / atlas.pageSize);
        // Unlike the region, the clip is two corners. A visible pixel sampled outside it would be
        // lost when drawn.
        EXPECT_TRUE(centre.x >= place->clip.x && centre.y >= place->clip.y && centre.x <= place->clip.z &&
                    centre.y <= place->clip.w);
        const unsigned char* got = &rgba[(std::size_t(py) * atlas.pageSize + px) * 4];
        // Adds one for a pixel when at least one of its four bytes differs.
        differing += !std::equal(want, want + 4, got);
      }
    stbi_image_free(pixels);
    // Without this, an image with no visible pixel would pass with nothing compared.
    EXPECT_GT(visible, 0);
    EXPECT_EQ(differing, 0);
  }
}

TEST(SpriteAtlasTest, ASpriteOfAnotherRootIsReadFromItsOwnFile) {
  kwtest::RenderWorld w("outside");
  std::filesystem::create_directories(w.sprites.root() / "Sprites/Player");
  const std::string path = w.sprites.Add("Player/Flame_0", 40, 40);  // shadows the generated sprite
  // The earlier root wins for the sprite, while the atlas still loads from the second root. The
  // atlas must not answer for a path that another root overrides.
  kw::World world({.registry = &w.types.registry, .resourceRoots = {w.sprites.root(), KW_GENERATED_DIR}});
  kw::SpriteLibrary library(world.resources());
  ASSERT_TRUE(library.atlas());
  const kw::Sprite* sprite = library.Get(path);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(library.atlasPlace(sprite->image), nullptr);
  EXPECT_EQ(library.imageFile(sprite->image), w.sprites.root() / "Sprites/Player/Flame_0.png");
  EXPECT_EQ(sprite->imageWidth, 40);
}

TEST(SpriteAtlasTest, ABrokenIndexIsOneErrorAndTheSpritesAreReadOneByOne) {
  // In turn: an empty page size, no sprites entry, more first pages than pages, a string in place
  // of a number, and JSON cut short.
  for (const char* index : {R"({"pageSize": 0, "pages": 1, "sprites": {}})", R"({"pageSize": 64, "pages": 1})",
                            R"({"pageSize": 64, "pages": 1, "firstPages": 2, "sprites": {}})",
                            R"({"pageSize": 64, "pages": 1, "firstPages": "1", "sprites": {}})", "[1, 2"}) {
    SCOPED_TRACE(index);
    kwtest::RenderWorld w("broken-index");
    const std::string path = w.sprites.Add("Rock", 50, 20);
    std::filesystem::create_directories(w.sprites.root() / "Atlas");
    std::ofstream(w.sprites.root() / "Atlas/Sprites.json") << index;
    // The index is read while the library is being built, so the capture comes first and the count
    // is checked before any sprite is asked for.
    kw::LogCapture log;
    kw::SpriteLibrary library(w.world.resources());
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_NE(log.records()[0].message.find("Atlas/Sprites.json"), std::string::npos) << log.records()[0].message;
    EXPECT_FALSE(library.atlas());
    const kw::Sprite* sprite = library.Get(path);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(library.imageFile(sprite->image), w.sprites.root() / "Sprites/Rock.png");
  }
}

TEST(SortingLayerSettingsTest, ListedInDrawingOrderWithDefaultsAndErrors) {
  const kw::ProjectSettings defaults;
  EXPECT_EQ(defaults.sortingLayers(), (std::vector<std::string>{"Background", "Default", "Foreground", "UI"}));
  const auto s = kw::ProjectSettings::FromJson(nlohmann::json::parse(R"({"sortingLayers": ["Default", "Top", "UI"]})"),
                                               "Settings/Project.json");
  EXPECT_EQ(s.SortingLayerIndex("Top"), 1);
  EXPECT_EQ(s.SortingLayerIndex("UI"), 2);
  // A given list replaces the defaults instead of adding to them, so this default layer has no
  // index here.
  EXPECT_FALSE(s.SortingLayerIndex("Background"));

  for (const char* bad : {R"({"sortingLayers": []})", R"({"sortingLayers": ["A", "A"]})", R"({"sortingLayers": [3]})"}) {
    try {
      kw::ProjectSettings::FromJson(nlohmann::json::parse(bad), "Settings/Project.json");
      ADD_FAILURE() << bad;
    } catch (const kw::DataError& e) {
      // Searching backwards from position 0 tests for a prefix, so a field naming one entry of the
      // list passes as well as the list itself.
      EXPECT_EQ(e.field().rfind("sortingLayers", 0), 0u) << e.what();
    }
  }
}

}  // namespace
