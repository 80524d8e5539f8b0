/*
 * Checks how a glyph atlas draws, reuses, packs, grows, empties, saves and reloads its glyphs,
 * with the installed CJK font supplying the shapes. Most tests call Find and then read two
 * counters: a higher version tells that pixels were written, a higher generation that uvs laid out
 * earlier are stale. PixelsOf copies a glyph's rectangle out of the atlas, so its ink can still be
 * compared after the atlas has changed. The baked tests save one atlas as a .json index and an .r8
 * pixel file under a common stem, then load the pair, sound or spoiled, into another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/text/GlyphAtlas.h"
#include "tests/engine/text/TextTestSupport.h"

namespace kw {
namespace {

using test::CjkFont;

int GlyphOf(char32_t c) { return CjkFont().GlyphIndex(c); }

// Copies the glyph's rectangle row by row into a tight array. The atlas width drops out of the
// result, so copies taken before and after the atlas grew compare equal. A blank glyph gives an
// empty vector.
std::vector<std::uint8_t> PixelsOf(const GlyphAtlas& atlas, const AtlasGlyph& g) {
  std::vector<std::uint8_t> out;
  for (int y = g.y; y < g.y + g.height; ++y) {
    for (int x = g.x; x < g.x + g.width; ++x)
      out.push_back(atlas.pixels()[std::size_t(y) * atlas.width() + x]);
  }
  return out;
}

// Distinct ideographs from U+4E00 on, all with ink.
std::vector<int> Ideographs(int count) {
  std::vector<int> glyphs;
  // The loop has no upper bound and ends only when enough inked glyphs are found. Blank ones are
  // passed over because they take no space and would upset the tests that count glyphs.
  for (char32_t c = 0x4E00; int(glyphs.size()) < count; ++c) {
    if (CjkFont().BitmapBox(GlyphOf(c), 32).Width() > 0) glyphs.push_back(GlyphOf(c));
  }
  return glyphs;
}

TEST(GlyphAtlasTest, RasterisesAGlyphOnceWithAnEmptyBorder) {
  GlyphAtlas atlas;
  EXPECT_EQ(atlas.width(), 1024);
  EXPECT_EQ(atlas.pixels().size(), 1024u * 1024u);
  // Only compared with later readings; no test relies on the number a new atlas starts from.
  const std::uint64_t before = atlas.version();

  const AtlasGlyph g = atlas.Find(CjkFont(), GlyphOf(U'暗'), 32);
  ASSERT_GT(g.width, 0);
  EXPECT_EQ(g.rasterSize, GlyphAtlas::kRasterSize);
  EXPECT_GT(atlas.version(), before);
  const std::vector<std::uint8_t> ink = PixelsOf(atlas, g);
  // The outline lies at 128, so a value above it proves that the inside of the strokes was drawn.
  EXPECT_TRUE(std::any_of(ink.begin(), ink.end(), [](std::uint8_t p) { return p > 128; }));

  const std::uint64_t afterFirst = atlas.version();
  const AtlasGlyph again = atlas.Find(CjkFont(), GlyphOf(U'暗'), 30);  // one field for every size
  EXPECT_EQ(atlas.version(), afterFirst);
  EXPECT_EQ(again.x, g.x);
  EXPECT_EQ(again.y, g.y);
  EXPECT_EQ(atlas.glyphCount(), 1u);
}

TEST(GlyphAtlasTest, KeepsOnePixelOfEmptySpaceAroundEveryGlyph) {
  GlyphAtlas atlas(512, 512);
  std::vector<AtlasGlyph> placed;
  for (int glyph : Ideographs(40)) placed.push_back(atlas.Find(CjkFont(), glyph, 32));
  ASSERT_EQ(atlas.width(), 512);
  // Had the atlas emptied itself halfway, the earlier rectangles would point at space since given
  // to other glyphs, and the border checks below would read foreign ink.
  ASSERT_EQ(atlas.glyphCount(), 40u) << "no fresh start on the way";
  const auto at = [&](int x, int y) { return atlas.pixels()[std::size_t(y) * atlas.width() + x]; };
  for (const AtlasGlyph& g : placed) {
    // Also keeps the reads at x - 1 and y - 1 below inside the pixel array.
    ASSERT_GE(g.x, 1);
    ASSERT_GE(g.y, 1);
    // Runs one column past the glyph on both sides to take in the corners: x = 1 and width = 10
    // check columns 0 to 11. The loop over the rows can then keep to the glyph's own height.
    for (int x = g.x - 1; x <= g.x + g.width; ++x) {
      EXPECT_EQ(at(x, g.y - 1), 0);
      EXPECT_EQ(at(x, g.y + g.height), 0);
    }
    for (int y = g.y; y < g.y + g.height; ++y) {
      EXPECT_EQ(at(g.x - 1, y), 0);
      EXPECT_EQ(at(g.x + g.width, y), 0);
    }
  }
}

TEST(GlyphAtlasTest, OneDistanceFieldServesEverySize) {
  GlyphAtlas atlas;
  const AtlasGlyph small = atlas.Find(CjkFont(), GlyphOf(U'森'), 12);
  // Taken after the small size was drawn, so any drawing for the ten times larger request would
  // show as a higher version.
  const std::uint64_t version = atlas.version();
  const AtlasGlyph large = atlas.Find(CjkFont(), GlyphOf(U'森'), 120);
  EXPECT_EQ(atlas.version(), version);
  EXPECT_EQ(large.x, small.x);
  EXPECT_EQ(large.y, small.y);
  for (float size : {1.0f, 12.0f, 47.0f, 300.0f})
    EXPECT_EQ(GlyphAtlas::RasterSizeFor(size), GlyphAtlas::kRasterSize);
  // A field: 128 on the outline, the ink's inside above it, the room around it falling to 0.
  const std::vector<std::uint8_t> field = PixelsOf(atlas, small);
  EXPECT_GT(*std::max_element(field.begin(), field.end()), 160);
  EXPECT_EQ(field.front(), 0) << "the corner is a spread away from any ink";
  // Values on both sides of 128 near the outline show a gradual slope; a hard-edged mask of 0 and
  // 255 would have none.
  EXPECT_TRUE(std::any_of(field.begin(), field.end(), [](std::uint8_t p) { return p > 96 && p < 160; }));
}

// Zero width is the answer for a glyph with nothing to draw, and the unchanged version shows that
// no pixels were written for it.
TEST(GlyphAtlasTest, BlankGlyphsTakeNoSpace) {
  GlyphAtlas atlas;
  const std::uint64_t before = atlas.version();
  const AtlasGlyph space = atlas.Find(CjkFont(), GlyphOf(U' '), 32);
  EXPECT_EQ(space.width, 0);
  EXPECT_EQ(atlas.version(), before);
}

TEST(GlyphAtlasTest, GrowsToTheNextPowerOfTwoKeepingItsGlyphs) {
  // The first argument is the starting size, the second the largest size the atlas may grow to.
  GlyphAtlas atlas(128, 256);
  const std::vector<int> glyphs = Ideographs(12);
  const AtlasGlyph first = atlas.Find(CjkFont(), glyphs[0], 32);
  const std::vector<std::uint8_t> firstInk = PixelsOf(atlas, first);
  const std::uint64_t generation = atlas.generation();

  // Asks for the first glyph again as well; it is found, not added, so the count ends at 12 and
  // not 13.
  for (int glyph : glyphs) atlas.Find(CjkFont(), glyph, 32);
  EXPECT_EQ(atlas.width(), 256);
  EXPECT_EQ(atlas.height(), 256);
  EXPECT_EQ(atlas.pixels().size(), 256u * 256u);
  // Exactly one step, from 128 to 256. Glyphs keep their pixel places, but their uvs change: x =
  // 64 was 64/128 = 0.5 and becomes 64/256 = 0.25, which is why the generation must rise.
  EXPECT_EQ(atlas.generation(), generation + 1);
  EXPECT_EQ(atlas.glyphCount(), glyphs.size());
  const AtlasGlyph moved = atlas.Find(CjkFont(), glyphs[0], 32);
  EXPECT_EQ(moved.x, first.x);
  EXPECT_EQ(moved.y, first.y);
  EXPECT_EQ(PixelsOf(atlas, moved), firstInk);
}

TEST(GlyphAtlasTest, StartsOverWhenFullAtItsLargestSize) {
  GlyphAtlas atlas(64, 64);
  const std::vector<int> glyphs = Ideographs(8);  // more than a 64 px atlas holds at 32 px
  const std::uint64_t generation = atlas.generation();
  for (int glyph : glyphs) {
    // Read anew on each pass, so every one of the eight glyphs must be drawn, including the one
    // that finds the atlas full.
    const std::uint64_t version = atlas.version();
    EXPECT_GT(atlas.Find(CjkFont(), glyph, 32).width, 0);
    EXPECT_GT(atlas.version(), version);
  }
  EXPECT_EQ(atlas.width(), 64);
  EXPECT_GT(atlas.generation(), generation);
  // Fewer than eight remain because starting over dropped the earlier ones; the glyph that caused
  // it is placed afterwards, so the count is not zero either.
  EXPECT_LT(atlas.glyphCount(), glyphs.size());
  EXPECT_GT(atlas.glyphCount(), 0u);
}

TEST(GlyphAtlasTest, AGlyphTooBigForTheAtlasIsSkipped) {
  GlyphAtlas tiny(16, 16);
  EXPECT_EQ(tiny.Find(CjkFont(), GlyphOf(U'黑'), 32).width, 0);
  // A skipped glyph is not counted. The same character fits the 64 px atlas below, so the size of
  // the atlas alone decides.
  EXPECT_EQ(tiny.glyphCount(), 0u);
  GlyphAtlas atlas(64, 64);
  EXPECT_GT(atlas.Find(CjkFont(), GlyphOf(U'黑'), 32).width, 0);
}

// Gives each test a folder named after itself, so tests of this fixture cannot read each other's
// files. The stem carries no extension, as the index and the pixels each add their own.
class BakedGlyphAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::path(::testing::TempDir()) /
        ("baked-glyphs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder_);
    stem_ = folder_ / "Glyphs";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Write(const char* extension, const std::string& bytes) {
    // The stem is copied first because += changes a path in place. Opening truncates, so each case
    // replaces the files of the one before, and the temporary stream closes at the end of the
    // statement, before anything reads the file.
    std::ofstream(std::filesystem::path(stem_) += extension, std::ios::binary) << bytes;
  }
  std::filesystem::path folder_, stem_;
};

TEST_F(BakedGlyphAtlasTest, TakesOverTheGlyphsItWasBakedWithAndDrawsOthersAsTheyCome) {
  GlyphAtlas baked;
  const AtlasGlyph dark = baked.Find(CjkFont(), GlyphOf(U'暗'), 20);
  baked.Find(CjkFont(), GlyphOf(U'A'), 20);
  ASSERT_TRUE(baked.Save(stem_, CjkFont()));

  // Starts at another size than the baked atlas, so equal widths afterwards prove that the size
  // came from the files.
  GlyphAtlas loaded(64, 2048);
  const std::uint64_t generation = loaded.generation();
  ASSERT_TRUE(loaded.LoadBaked(stem_, CjkFont()));
  EXPECT_GT(loaded.generation(), generation) << "uvs laid out before are stale";
  EXPECT_EQ(loaded.width(), baked.width());
  EXPECT_EQ(loaded.pixels(), baked.pixels());
  EXPECT_EQ(loaded.glyphCount(), 2u);
  const std::uint64_t version = loaded.version();
  // Asks for 64 where the bake asked for 20: a loaded field serves every size just as a drawn one
  // does.
  const AtlasGlyph found = loaded.Find(CjkFont(), GlyphOf(U'暗'), 64);
  EXPECT_EQ(loaded.version(), version) << "found, not drawn again";
  EXPECT_EQ(found.x, dark.x);
  EXPECT_EQ(found.y, dark.y);
  EXPECT_EQ(found.offsetY, dark.offsetY);
  // A glyph the bake lacks goes beside the baked ones.
  const AtlasGlyph fresh = loaded.Find(CjkFont(), GlyphOf(U'森'), 20);
  EXPECT_GT(loaded.version(), version);
  // Lying below or to the right of the baked glyph rules out an overlap of the two rectangles.
  EXPECT_TRUE(fresh.y >= dark.y + dark.height || fresh.x >= dark.x + dark.width);
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Swaps the first match only. A missing match is reported as a failure, since the case would
// otherwise run on a sound index and prove nothing.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Another font, a broken index or broken pixels: the atlas stays as it was.
TEST_F(BakedGlyphAtlasTest, IsLeftAloneWhenOfAnotherFontOrBroken) {
  GlyphAtlas baked(64, 64);
  baked.Find(CjkFont(), GlyphOf(U'暗'), 20);
  ASSERT_TRUE(baked.Save(stem_, CjkFont()));
  const std::string index = ReadAll(std::filesystem::path(stem_) += ".json");
  const std::string pixels = ReadAll(std::filesystem::path(stem_) += ".r8");
  // Taken from the loaded font, so the text matches the index whichever build of the font is
  // installed. The case below appends a digit, turning for example 5000 into 50001.
  const std::string bytes = "\"fontBytes\":" + std::to_string(CjkFont().byteSize());
  struct Case {
    const char* what;
    std::string index, pixels;
  };
  // Each case spoils one thing and leaves the rest sound. Bad entries go in front of the real
  // ones: at 60 with width 30 a glyph ends at 90, beyond 64. 1073741824 twice makes 2147483648,
  // one more than a 32-bit int holds. With x = 10 and width = -5 the sum is 5, which looks in
  // range, so the width needs its own check. The pixel file must have exactly the expected length,
  // as one extra byte is refused too.
  const Case cases[] = {
      {"another font's size", Replaced(index, bytes, bytes + "1"), pixels},
      {"another font's name", Replaced(index, "wqy-microhei", "wqy-zenhei"), pixels},
      {"not JSON", "{\"format\": 1, \"glyphs\": [", pixels},
      {"a glyph outside the atlas", Replaced(index, "\"glyphs\":[[", "\"glyphs\":[[1,60,60,30,30,0,0],["),
       pixels},
      // Sums that would wrap a 32-bit int around: the next shelf would start far outside.
      {"a glyph whose x and width wrap around",
       Replaced(index, "\"glyphs\":[[", "\"glyphs\":[[1,1073741824,0,1073741824,1,0,0],["), pixels},
      {"a shelf whose y and height wrap around",
       Replaced(index, "\"shelves\":[", "\"shelves\":[[1073741824,1073741824,0],"), pixels},
      {"a shelf below its height's reach",
       Replaced(index, "\"shelves\":[", "\"shelves\":[[0,2147483647,0],"), pixels},
      {"an offset out of any glyph's reach",
       Replaced(index, "\"glyphs\":[[", "\"glyphs\":[[1,0,0,1,1,1073741824,0],["), pixels},
      {"a negative width", Replaced(index, "\"glyphs\":[[", "\"glyphs\":[[1,10,10,-5,1,0,0],["), pixels},
      {"a size that is no power of two", Replaced(index, "\"size\":64", "\"size\":48"), pixels},
      {"too few pixels", index, pixels.substr(0, pixels.size() / 2)},
      {"too many pixels", index, pixels + "x"},
  };
  for (const Case& c : cases) {
    Write(".json", c.index);
    Write(".r8", c.pixels);
    // A new atlas per case, at 128 and not the baked 64, so a size taken over before the load
    // failed would show.
    GlyphAtlas atlas(128, 128);
    const std::uint64_t version = atlas.version(), generation = atlas.generation();
    EXPECT_FALSE(atlas.LoadBaked(stem_, CjkFont())) << c.what;
    EXPECT_EQ(atlas.version(), version) << c.what;
    EXPECT_EQ(atlas.generation(), generation) << c.what;
    EXPECT_EQ(atlas.width(), 128) << c.what;
    EXPECT_EQ(atlas.glyphCount(), 0u) << c.what;
  }
  EXPECT_FALSE(GlyphAtlas().LoadBaked(folder_ / "Missing", CjkFont()));
}

}  // namespace
}  // namespace kw
