#include <gtest/gtest.h>

#include <vector>

#include "engine/text/GlyphAtlas.h"
#include "tests/engine/text/TextTestSupport.h"

namespace kw {
namespace {

using test::CjkFont;

int GlyphOf(char32_t c) { return CjkFont().GlyphIndex(c); }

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
  for (char32_t c = 0x4E00; int(glyphs.size()) < count; ++c) {
    if (CjkFont().BitmapBox(GlyphOf(c), 32).Width() > 0) glyphs.push_back(GlyphOf(c));
  }
  return glyphs;
}

TEST(GlyphAtlasTest, RasterisesAGlyphOnceWithAnEmptyBorder) {
  GlyphAtlas atlas;
  EXPECT_EQ(atlas.width(), 1024);
  EXPECT_EQ(atlas.pixels().size(), 1024u * 1024u);
  const std::uint64_t before = atlas.version();

  const AtlasGlyph g = atlas.Find(CjkFont(), GlyphOf(U'暗'), 32);
  ASSERT_GT(g.width, 0);
  EXPECT_EQ(g.rasterSize, 32);
  EXPECT_GT(atlas.version(), before);
  const std::vector<std::uint8_t> ink = PixelsOf(atlas, g);
  EXPECT_TRUE(std::any_of(ink.begin(), ink.end(), [](std::uint8_t p) { return p > 128; }));

  const std::uint64_t afterFirst = atlas.version();
  const AtlasGlyph again = atlas.Find(CjkFont(), GlyphOf(U'暗'), 30);  // same raster size
  EXPECT_EQ(atlas.version(), afterFirst);
  EXPECT_EQ(again.x, g.x);
  EXPECT_EQ(again.y, g.y);
  EXPECT_EQ(atlas.glyphCount(), 1u);
}

TEST(GlyphAtlasTest, KeepsOnePixelOfEmptySpaceAroundEveryGlyph) {
  GlyphAtlas atlas(256, 256);
  std::vector<AtlasGlyph> placed;
  for (int glyph : Ideographs(40)) placed.push_back(atlas.Find(CjkFont(), glyph, 32));
  ASSERT_EQ(atlas.width(), 256);
  const auto at = [&](int x, int y) { return atlas.pixels()[std::size_t(y) * atlas.width() + x]; };
  for (const AtlasGlyph& g : placed) {
    ASSERT_GE(g.x, 1);
    ASSERT_GE(g.y, 1);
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

TEST(GlyphAtlasTest, RasterSizesAreAFewFixedSizesNeverSmallerThanAsked) {
  for (float size : {1.0f, 12.0f, 13.0f, 24.0f, 31.5f, 47.0f, 100.0f}) {
    EXPECT_GE(GlyphAtlas::RasterSizeFor(size), size);
    EXPECT_LE(GlyphAtlas::RasterSizeFor(size), size * 1.5f + 12);
  }
  EXPECT_EQ(GlyphAtlas::RasterSizeFor(300), GlyphAtlas::RasterSizeFor(128));
}

TEST(GlyphAtlasTest, BlankGlyphsTakeNoSpace) {
  GlyphAtlas atlas;
  const std::uint64_t before = atlas.version();
  const AtlasGlyph space = atlas.Find(CjkFont(), GlyphOf(U' '), 32);
  EXPECT_EQ(space.width, 0);
  EXPECT_EQ(atlas.version(), before);
}

TEST(GlyphAtlasTest, GrowsToTheNextPowerOfTwoKeepingItsGlyphs) {
  GlyphAtlas atlas(64, 128);
  const std::vector<int> glyphs = Ideographs(12);
  const AtlasGlyph first = atlas.Find(CjkFont(), glyphs[0], 32);
  const std::vector<std::uint8_t> firstInk = PixelsOf(atlas, first);
  const std::uint64_t generation = atlas.generation();

  for (int glyph : glyphs) atlas.Find(CjkFont(), glyph, 32);
  EXPECT_EQ(atlas.width(), 128);
  EXPECT_EQ(atlas.height(), 128);
  EXPECT_EQ(atlas.pixels().size(), 128u * 128u);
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
    const std::uint64_t version = atlas.version();
    EXPECT_GT(atlas.Find(CjkFont(), glyph, 32).width, 0);
    EXPECT_GT(atlas.version(), version);
  }
  EXPECT_EQ(atlas.width(), 64);
  EXPECT_GT(atlas.generation(), generation);
  EXPECT_LT(atlas.glyphCount(), glyphs.size());
  EXPECT_GT(atlas.glyphCount(), 0u);
}

TEST(GlyphAtlasTest, AGlyphTooBigForTheAtlasIsSkipped) {
  GlyphAtlas atlas(64, 64);
  EXPECT_EQ(atlas.Find(CjkFont(), GlyphOf(U'黑'), 128).width, 0);
  EXPECT_EQ(atlas.glyphCount(), 0u);
  EXPECT_GT(atlas.Find(CjkFont(), GlyphOf(U'黑'), 32).width, 0);
}

}  // namespace
}  // namespace kw
