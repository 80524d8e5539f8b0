/*
 * Lays out short strings with the shared CJK font and checks the resulting quads, line count and
 * block size. The fixture supplies the atlas and the style helpers. Wrapping tests turn the quads
 * back into strings, one for each line, while several style tests compare with a plain layout of
 * the same text. Expected widths come from the font's own advances and not from fixed pixel
 * numbers. The later tests tie the layout to its neighbours: its character count must match the
 * typewriter reveal's, and its UVs must match the current state of the atlas.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/tween/RichTextReveal.h"
#include "tests/engine/text/TextTestSupport.h"

namespace kw {
namespace {

using test::AdvanceOf;
using test::CjkFont;
using test::DrawnLines;

// Wrap widths and the advances they are compared with must use the same font size, so both take it
// from here.
constexpr float kSize = 32;

class TextLayoutTest : public ::testing::Test {
 protected:
  // Called without a style, this uses TextStyle's own defaults and not kSize, so don't compare
  // such a result with advances taken at kSize.
  TextLayout Layout(std::string_view text, TextStyle style = {}) {
    return LayoutText(CjkFont(), atlas_, text, style);
  }
  // A width of 0 turns wrapping off, so Wrapped(0) only sets the size.
  TextStyle Wrapped(float width) {
    TextStyle style;
    style.fontSize = kSize;
    style.wrapWidth = width;
    return style;
  }
  // Measured on one unwrapped line at kSize, so the result can be used to build a wrap width for
  // Wrapped.
  float Width(std::string_view text) { return Layout(text, Wrapped(0)).size.x; }

  // gtest builds a new fixture for each test, so glyphs left by one test are not in the atlas of
  // the next. The font, in contrast, is loaded once and shared.
  GlyphAtlas atlas_;
};

TEST_F(TextLayoutTest, DrawsOneQuadPerVisibleCharacterWithInk) {
  const TextLayout layout = Layout("你好 ok");
  EXPECT_EQ(layout.lineCount, 1);
  // The space counts as a character although it has no quad: 你, 好, space, o, k.
  EXPECT_EQ(layout.charCount, 5u);
  ASSERT_EQ(layout.quads.size(), 4u);  // the space draws nothing
  // The UVs hold only for this generation of the atlas. When the atlas starts over, the number
  // goes up and older quads no longer match it.
  EXPECT_EQ(layout.atlasGeneration, atlas_.generation());
  for (const GlyphQuad& q : layout.quads) {
    EXPECT_TRUE(test::QuadSamplesInk(atlas_, q));
    EXPECT_LT(q.min.x, q.max.x);
    EXPECT_LT(q.min.y, q.max.y);
    EXPECT_GT(q.uv0.y, q.uv1.y);  // atlas rows run top-down
  }
  EXPECT_EQ(DrawnLines(layout, "你好 ok"), std::vector<std::u32string>{U"你好ok"});
}

// Empty text gives zero lines, not one blank line. An empty line between two newlines does count,
// as the ExplicitNewline case below shows.
TEST_F(TextLayoutTest, EmptyTextHasNoLines) {
  const TextLayout layout = Layout("");
  EXPECT_EQ(layout.lineCount, 0);
  EXPECT_TRUE(layout.quads.empty());
  EXPECT_EQ(layout.size, Vec2(0, 0));
}

TEST_F(TextLayoutTest, InvalidBytesDrawTheReplacementCharacter) {
  // The literal is split because a hex escape takes every hex digit that follows: "\xFFb" would be
  // read as one escape, not as a bad byte and a b.
  const TextLayout layout = Layout(
      "a\xFF"
      "b");
  ASSERT_EQ(layout.quads.size(), 3u);
  // The bad byte takes up one character position, so a, the replacement and b have the indices 0,
  // 1 and 2.
  EXPECT_EQ(layout.quads[1].charIndex, 1u);
  EXPECT_TRUE(CjkFont().HasGlyph(kReplacementChar));
}

struct WrapCase {
  // Becomes the end of the test's name, so it must be unique within the suite and hold only
  // characters gtest accepts there.
  const char* name;
  const char* text;
  // Multiplied by the advance of 一 at kSize. With 4.5, four ideographs fit and the fifth does not;
  // 0 means no wrapping.
  float wrapInIdeographs;  // wrap width in ideograph advances
  std::vector<std::u32string> lines;
  // gtest finds this by argument lookup and prints the text itself when a case fails.
  friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.text; }
};

class WrapTest : public TextLayoutTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, BreaksLines) {
  const WrapCase& c = GetParam();
  const TextLayout layout = Layout(c.text, Wrapped(c.wrapInIdeographs * AdvanceOf(U'一', kSize)));
  EXPECT_EQ(DrawnLines(layout, c.text), c.lines);
}

// A closing mark may not begin a line. At 3.5, 一二三 fits but the comma after it does not, so 三
// moves down with it: 一二, then 三，四. An opening mark may not end a line, so 「 moves down although
// it would fit after 一二. In "一。" the only break would put the full stop first on a line, so it
// stays and runs past the width.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        WrapCase{"NoWrapWidth", "一二三四五六七八九十", 0, {U"一二三四五六七八九十"}},
        WrapCase{"BetweenIdeographs", "一二三四五六", 4.5f, {U"一二三四", U"五六"}},
        WrapCase{"ExactFit", "一二三四", 4, {U"一二三四"}},
        WrapCase{"ClosingPunctuationTakesTheCharacterBefore", "一二三，四", 3.5f, {U"一二", U"三，四"}},
        WrapCase{"FullStop", "一二三。", 3.5f, {U"一二", U"三。"}},
        WrapCase{"LatinCommaInChinese", "大地吞噬,你醒了", 4.05f, {U"大地吞", U"噬,你醒", U"了"}},
        WrapCase{"ClosingQuote", "去做“选择”", 4.5f, {U"去做“选", U"择”"}},
        WrapCase{"OpeningPunctuationGoesWithWhatFollows", "一二「三」", 3.5f, {U"一二", U"「三」"}},
        WrapCase{"PunctuationHangsWhenThereIsNoOtherBreak", "一。", 1.2f, {U"一。"}},
        WrapCase{"ExplicitNewline", "一\n二\n\n三", 0, {U"一", U"二", U"", U"三"}},
        WrapCase{"CarriageReturnNewline", "一\r\n二", 0, {U"一", U"二"}},
        WrapCase{"NewlineAndWrap", "一二三\n四五六七", 2.5f, {U"一二", U"三", U"四五", U"六七"}},
        WrapCase{"BetweenLatinAndIdeograph", "abc一二", 2.5f, {U"abc", U"一二"}},
        WrapCase{"AfterIdeographFollowingLatin", "abc一二", 3, {U"abc一", U"二"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, LatinWordsBreakAtSpaces) {
  // The extra half unit absorbs rounding, so "big" still fits, yet it is too little for the next
  // space or letter.
  const float width = Width("hello big") + 0.5f;
  const TextLayout layout = Layout("hello big world", Wrapped(width));
  EXPECT_EQ(DrawnLines(layout, "hello big world"), (std::vector<std::u32string>{U"hellobig", U"world"}));
  // The space left hanging at the end of a line is not measured.
  EXPECT_LE(layout.size.x, width);
  EXPECT_EQ(layout.size.x, Width("hello big"));
}

// With no space to break at, the word is cut after the last character that fits, here the e.
TEST_F(TextLayoutTest, AWordWiderThanTheLineIsCut) {
  const TextLayout layout = Layout("abcdefghij", Wrapped(Width("abcde") + 0.5f));
  EXPECT_EQ(DrawnLines(layout, "abcdefghij"), (std::vector<std::u32string>{U"abcde", U"fghij"}));
}

TEST_F(TextLayoutTest, LinesStackDownByTheLineHeight) {
  TextStyle style = Wrapped(0);
  const FontMetrics m = CjkFont().Metrics(kSize);
  for (float spacing : {1.0f, 1.5f}) {
    style.lineSpacing = spacing;
    const TextLayout layout = Layout("一\n一\n一", style);
    ASSERT_EQ(layout.quads.size(), 3u);
    for (int k = 1; k < 3; ++k) {
      // The three glyphs are the same, so their top edges differ by the line step alone. Y points
      // up, which makes each line's top lower than the one before.
      EXPECT_NEAR(layout.quads[k - 1].max.y - layout.quads[k].max.y, m.LineHeight() * spacing, 1.0);
    }
    // Spacing stretches the two steps between the three lines, not the first line's own ascent and
    // descent. Going from 1.0 to 1.5 therefore adds one LineHeight in all.
    EXPECT_NEAR(layout.size.y, m.ascent - m.descent + 2 * m.LineHeight() * spacing, 1e-3);
  }
}

struct AlignCase {
  HorizontalAlign horizontal;
  VerticalAlign vertical;
  // Centre is -0.5: a line four advances wide moves left by two, a line of two by one.
  float lineShift;  // times the line's width
  // Height of the block's top edge above the anchor. Y points up, so Bottom's 1 puts the whole
  // block above the anchor and Middle's 0.5 puts half of it there.
  float blockTop;   // times the block's height
  friend void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << "horizontal " << int(c.horizontal) << ", vertical " << int(c.vertical);
  }
};

class AlignTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

// Each line moves by a share of its own width against left alignment; the block moves by a
// share of its height against top alignment.
TEST_P(AlignTest, OffsetsLinesFromTheAnchor) {
  const AlignCase& c = GetParam();
  const char* text = "一二三四\n一二";
  const float lineWidths[] = {4 * AdvanceOf(U'一', kSize), 2 * AdvanceOf(U'一', kSize)};
  TextStyle style = Wrapped(0);
  // This relies on TextStyle's default alignment being left and top. With other defaults the
  // shifts in the table would be measured from the wrong place.
  const TextLayout reference = Layout(text, style);
  style.horizontal = c.horizontal;
  style.vertical = c.vertical;
  const TextLayout layout = Layout(text, style);

  ASSERT_EQ(layout.quads.size(), reference.quads.size());
  const float height = reference.size.y;
  for (std::size_t i = 0; i < layout.quads.size(); ++i) {
    const GlyphQuad &q = layout.quads[i], &r = reference.quads[i];
    EXPECT_NEAR(q.min.x, r.min.x + c.lineShift * lineWidths[q.line], 1.0) << i;
    EXPECT_NEAR(q.min.y, r.min.y + c.blockTop * height, 1.0) << i;
    // Alignment moves the quads only; the glyphs keep their place in the atlas.
    EXPECT_EQ(q.uv0, r.uv0);
  }
  // The first line is the widest, so it sets the block's left and right edges in all the cases.
  // Centred, it starts at -2 advances and the second line at -1.
  EXPECT_NEAR(layout.min.x, c.lineShift * lineWidths[0], 1e-3);
  EXPECT_NEAR(layout.max.x, layout.min.x + lineWidths[0], 1e-3);
  EXPECT_NEAR(layout.max.y, c.blockTop * height, 1e-3);
  EXPECT_NEAR(layout.min.y, layout.max.y - height, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlignTest,
                         ::testing::Values(AlignCase{HorizontalAlign::Left, VerticalAlign::Top, 0, 0},
                                           AlignCase{HorizontalAlign::Center, VerticalAlign::Middle, -0.5f,
                                                     0.5f},
                                           AlignCase{HorizontalAlign::Right, VerticalAlign::Bottom, -1, 1},
                                           AlignCase{HorizontalAlign::Center, VerticalAlign::Top, -0.5f, 0}));

TEST_F(TextLayoutTest, TopLeftTextSitsBelowAndRightOfTheOrigin) {
  const TextLayout layout = Layout("黑暗");
  // Quads carry the field's room around the ink, which draws nothing.
  const float room = GlyphAtlas::kSpread * TextStyle{}.fontSize / GlyphAtlas::kRasterSize;
  for (const GlyphQuad& q : layout.quads) {
    EXPECT_GE(q.min.x, -room);
    EXPECT_LE(q.max.y, 0.5f + room);
    // The text hangs down from the origin, so its y values run from 0 to -size.y.
    EXPECT_GE(q.min.y, -layout.size.y - 0.5f - room);
  }
}

TEST_F(TextLayoutTest, ColourTagsColourTheirTextAndAreNotDrawn) {
  TextStyle style;
  style.color = {0.2f, 0.4f, 0.6f, 0.5f};
  // A tag replaces the style's RGB but multiplies its alpha: #00ff0080 gives 0.5 * 128 / 255,
  // about 0.25. Closing the inner red brings back the orange for 灯, and closing that brings back
  // the style's colour for 光. The last tag is never closed and still colours the "!".
  const TextLayout layout =
      Layout("<color=#ff8000>红<color=red>字</color>灯</color>光<color=#00ff0080>!", style);
  ASSERT_EQ(layout.quads.size(), 5u);
  const Color expected[] = {{1, 128 / 255.0f, 0, 0.5f},
                            {1, 0, 0, 0.5f},
                            {1, 128 / 255.0f, 0, 0.5f},
                            {0.2f, 0.4f, 0.6f, 0.5f},
                            {0, 1, 0, 0.5f * 128 / 255.0f}};
  for (std::size_t i = 0; i < 5; ++i) {
    // Tags take no character index, so the five drawn characters count from 0 to 4 without gaps.
    EXPECT_EQ(layout.quads[i].charIndex, i);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(layout.quads[i].color[k], expected[i][k], 1e-4) << i;
  }
}

TEST_F(TextLayoutTest, UnknownOrBadTagsDrawNothingAndChangeNothing) {
  const TextLayout plain = Layout("一二三");
  // The closing tags matter too: each must undo only its own opener, even when that opener had no
  // effect.
  const TextLayout tagged = Layout("<i>一</i><color=nonsense>二</color><sprite=3><size=abc>三</size>");
  ASSERT_EQ(tagged.quads.size(), plain.quads.size());
  for (std::size_t i = 0; i < plain.quads.size(); ++i) {
    EXPECT_EQ(tagged.quads[i].min, plain.quads[i].min);
    EXPECT_EQ(tagged.quads[i].color, plain.quads[i].color);
  }
}

TEST_F(TextLayoutTest, SizeTagScalesItsText) {
  TextStyle style;
  style.fontSize = 20;
  // Three ways to reach 40 from a base of 20: the absolute value, 200% of 20, and 20 + 20. The
  // second character stays at 20 for comparison.
  const TextLayout layout = Layout("<size=40>大</size>大<size=200%>大</size><size=+20>大", style);
  ASSERT_EQ(layout.quads.size(), 4u);
  const float small = layout.quads[1].max.y - layout.quads[1].min.y;
  for (std::size_t big : {0u, 2u, 3u}) {
    EXPECT_NEAR(layout.quads[big].max.y - layout.quads[big].min.y, 2 * small, 2.0) << big;
  }
  EXPECT_NEAR(layout.size.x, 3 * AdvanceOf(U'大', 40) + AdvanceOf(U'大', 20), 1e-3);
  // The largest size on a line sets its height, so this is the height at 40 although the style
  // asks for 20.
  EXPECT_NEAR(layout.size.y, CjkFont().Metrics(40).ascent - CjkFont().Metrics(40).descent, 1e-3);
}

TEST_F(TextLayoutTest, BoldDrawsEachGlyphTwiceSlightlyApart) {
  const TextLayout plain = Layout("粗");
  const TextLayout bold = Layout("<b>粗</b>");
  ASSERT_EQ(plain.quads.size(), 1u);
  ASSERT_EQ(bold.quads.size(), 2u);
  EXPECT_EQ(bold.quads[0].min, plain.quads[0].min);
  // The first draw keeps the plain position; only the second moves, to the right and by at least
  // one unit.
  EXPECT_GE(bold.quads[1].min.x - bold.quads[0].min.x, 1.0f);
  EXPECT_EQ(bold.quads[1].min.y, bold.quads[0].min.y);
  EXPECT_GT(bold.size.x, plain.size.x);
}

TEST_F(TextLayoutTest, LineBreakTagBreaksTheLine) { EXPECT_EQ(Layout("一<br>二").lineCount, 2); }

TEST_F(TextLayoutTest, WithRichTextOffTagsAreDrawnAsWritten) {
  TextStyle style;
  style.richText = false;
  const TextLayout layout = Layout("<b>x</b>", style);
  // The tags now count as text: 3 characters, 1 and 4.
  EXPECT_EQ(layout.quads.size(), 8u);
  EXPECT_EQ(layout.charCount, 8u);
}

TEST_F(TextLayoutTest, TextThatOnlyLooksLikeATagIsDrawn) {
  // The two spaces draw nothing, which leaves a, < and b. A < followed by a space or a digit does
  // not open a tag.
  EXPECT_EQ(Layout("a < b").quads.size(), 3u);
  EXPECT_EQ(Layout("x<3y").quads.size(), 4u);
}

// The typewriter reveal cuts rich text by the same character count the layout reads.
TEST_F(TextLayoutTest, CountsCharactersAsTheRevealDoes) {
  // The cases cover where two counters could drift apart: a newline counts, <br> does not, and
  // "<color" without its > is plain text.
  const char* texts[] = {
      "你驱逐了黑暗,使王国再度辉煌\n(这一切值得吗?)",
      "<color=#ff0000>红色</color>字<b>粗</b>",
      "<b>a<size=30>bc</size>d</b>",
      "a < b<br>c",
      "ab<color",
  };
  for (const char* text : texts) {
    const TextLayout layout = Layout(text);
    EXPECT_EQ(layout.charCount, CountVisibleChars(text)) << text;
    for (const GlyphQuad& q : layout.quads) EXPECT_LT(q.charIndex, layout.charCount) << text;
  }
}

TEST_F(TextLayoutTest, PlacesEveryGlyphAgainWhenTheAtlasStartsOverMidText) {
  GlyphAtlas small(256, 256);
  // These twenty glyphs take up room first, so the six new ones below no longer fit and the atlas
  // starts over during that layout.
  const char* filler = "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉";
  LayoutText(CjkFont(), small, filler, {});
  // Read after the filler, so the increase checked below comes from the second layout alone.
  const std::uint64_t generation = small.generation();
  const TextLayout layout = LayoutText(CjkFont(), small, "你驱逐了黑暗", {});
  EXPECT_GT(small.generation(), generation);
  EXPECT_EQ(layout.atlasGeneration, small.generation());
  ASSERT_EQ(layout.quads.size(), 6u);
  // Glyphs placed before the restart have lost their spot in the atlas, so their UVs must be taken
  // again for all six quads.
  for (const GlyphQuad& q : layout.quads) EXPECT_TRUE(test::QuadSamplesInk(small, q));
}

}  // namespace
}  // namespace kw
