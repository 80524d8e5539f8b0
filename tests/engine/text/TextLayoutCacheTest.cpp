/*
 * Checks when a layout cache reuses a finished text layout and when it makes a new one. The cache
 * belongs to an atlas and files each layout under an address supplied by the caller; layoutsMade
 * counts the real work, so a reuse shows as an unchanged count. EndFrame drops the entries that
 * are no longer being drawn.
 */
#include <gtest/gtest.h>

#include "engine/text/TextLayoutCache.h"
#include "tests/engine/text/TextTestSupport.h"

namespace kw {
namespace {

using test::CjkFont;

TEST(TextLayoutCacheTest, LaysATextOutAgainOnlyWhenItsTextStyleOrAtlasChanges) {
  GlyphAtlas atlas;
  TextLayoutCache& cache = atlas.layouts();
  const int label = 0;
  TextStyle style;
  const TextLayout* first = &cache.Layout(&label, CjkFont(), atlas, "你好", style);
  EXPECT_EQ(cache.layoutsMade(), 1u);
  // The same address, so the stored layout itself came back and not an equal copy.
  EXPECT_EQ(&cache.Layout(&label, CjkFont(), atlas, "你好", style), first);
  EXPECT_EQ(cache.layoutsMade(), 1u) << "unchanged: found";

  // Expects exactly one new layout, then compares it with one made without the cache. Changes add
  // up from call to call, so each call differs from the previous one in a single respect.
  const auto changes = [&](const char* what, std::string_view text, const TextStyle& changed) {
    const std::uint64_t made = cache.layoutsMade();
    const TextLayout& layout = cache.Layout(&label, CjkFont(), atlas, text, changed);
    EXPECT_EQ(cache.layoutsMade(), made + 1) << what;
    const TextLayout fresh = LayoutText(CjkFont(), atlas, text, changed);
    ASSERT_EQ(layout.quads.size(), fresh.quads.size()) << what;
    EXPECT_EQ(layout.size, fresh.size) << what;
    for (std::size_t i = 0; i < fresh.quads.size(); ++i) {
      EXPECT_EQ(layout.quads[i].min, fresh.quads[i].min) << what;
      EXPECT_EQ(layout.quads[i].color, fresh.quads[i].color) << what;
    }
  };
  changes("the text", "你好吗", style);
  style.fontSize = 20;
  changes("the size", "你好吗", style);
  style.color = {1, 0, 0, 1};
  changes("the colour", "你好吗", style);
  style.wrapWidth = 25;
  changes("the wrap width", "你好吗", style);
  style.horizontal = HorizontalAlign::Right;
  changes("the alignment", "你好吗", style);
  // Text and style stay the same here; only the atlas has changed, which makes the stored glyph
  // places stale.
  atlas.Clear();
  changes("the atlas starting over", "你好吗", style);
}

TEST(TextLayoutCacheTest, ASweepForgetsTheLayoutsNotDrawnSinceTheLastOne) {
  GlyphAtlas atlas;
  TextLayoutCache& cache = atlas.layouts();
  // Only the addresses serve as keys, so equal values do not matter.
  const int shown = 0, hidden = 0;
  cache.Layout(&shown, CjkFont(), atlas, "一", {});
  cache.Layout(&hidden, CjkFont(), atlas, "二", {});
  // With an interval of 2, every second call sweeps; this first one only counts.
  cache.EndFrame(2);
  cache.Layout(&shown, CjkFont(), atlas, "一", {});
  cache.EndFrame(2);  // the sweep: both were drawn since the start
  EXPECT_EQ(cache.size(), 2u);
  cache.Layout(&shown, CjkFont(), atlas, "一", {});
  cache.EndFrame(2);
  cache.EndFrame(2);  // the sweep: only `shown` was drawn since the last one
  EXPECT_EQ(cache.size(), 1u);
  const std::uint64_t made = cache.layoutsMade();
  cache.Layout(&shown, CjkFont(), atlas, "一", {});
  EXPECT_EQ(cache.layoutsMade(), made);
}

}  // namespace
}  // namespace kw
