/*
 * Checks the font class against the installed CJK font: glyph coverage, metrics, kerning, loading
 * failures, damaged data and the choice of the default font. Most tests share the font from
 * CjkFont and ask for a glyph index first, then for that glyph's box, advance or kerning at a
 * pixel size. Failed loads are judged by two things together, a null result and an error captured
 * in the log. The default-font tests change the process environment, and ScopedEnv restores it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/text/internal/LineBreak.h"
#include "engine/text/Utf8.h"
#include "tests/engine/text/TextTestSupport.h"

namespace kw {
namespace {

using test::CjkFont;

// Every Chinese text the game shows or logs.
constexpr const char* kGameTexts[] = {
    "stateName : 添加失败",
    "你驱逐了黑暗,使王国再度辉煌\n(这一切值得吗?)",
    "你放弃了点亮灯塔,选择走出黑暗\n你自由了?",
    "黑暗将大地吞噬,\n你苏醒了,这是一切的开端与结束\n去做出你自己的“选择”",
};

TEST(FontTest, HasAGlyphForEveryCharacterOfTheGameTexts) {
  const Font& font = CjkFont();
  for (const char* text : kGameTexts) {
    for (char32_t c : DecodeUtf8(text)) {
      // Line breaks and breaking spaces have nothing to draw, so the check for a box wider than 0
      // would fail on them.
      if (c == U'\n' || IsBreakingSpace(c)) continue;
      EXPECT_TRUE(font.HasGlyph(c)) << "no glyph for U+" << std::hex << std::uint32_t(c) << " in " << text;
      EXPECT_GT(font.BitmapBox(font.GlyphIndex(c), 32).Width(), 0) << "blank glyph in " << text;
    }
  }
}

// Glyph 0 stands for whatever the font lacks. It must have a visible box and an advance, so that a
// missing character shows up and takes its place in the line.
TEST(FontTest, MissingCharactersFallBackToTheNotdefBox) {
  const Font& font = CjkFont();
  EXPECT_EQ(font.GlyphIndex(U'\U0010FFFD'), 0);  // private use: no font draws it
  EXPECT_FALSE(font.HasGlyph(U'\U0010FFFD'));
  EXPECT_GT(font.BitmapBox(0, 32).Width(), 0);
  EXPECT_GT(font.Advance(0, 32), 0);
}

TEST(FontTest, MetricsScaleWithPixelSize) {
  const Font& font = CjkFont();
  const FontMetrics m16 = font.Metrics(16), m32 = font.Metrics(32);
  EXPECT_GT(m16.ascent, 0);
  EXPECT_LT(m16.descent, 0);
  // Scaling is linear, without rounding to whole pixels, so doubling the size doubles each metric
  // to within 1e-4.
  EXPECT_NEAR(m32.ascent, 2 * m16.ascent, 1e-4);
  EXPECT_NEAR(m32.LineHeight(), 2 * m16.LineHeight(), 1e-4);
  // A CJK ideograph is one em wide.
  EXPECT_NEAR(test::AdvanceOf(U'黑', 32), 32, 0.5);
  EXPECT_NEAR(test::AdvanceOf(U'黑', 32), 2 * test::AdvanceOf(U'黑', 16), 1e-4);
}

TEST(FontTest, KernsLatinPairs) {
  const Font& font = CjkFont();
  // A negative value pulls the V closer to the A; the pair of ideographs has no such adjustment
  // and gives exactly 0.
  EXPECT_LT(font.Kerning(font.GlyphIndex(U'A'), font.GlyphIndex(U'V'), 32), 0);
  EXPECT_EQ(font.Kerning(font.GlyphIndex(U'黑'), font.GlyphIndex(U'暗'), 32), 0);
}

TEST(FontTest, EachFontHasItsOwnId) {
  // This is the other face of the same file, so the path alone can't serve as the id.
  const std::unique_ptr<Font> other = Font::Load(test::kCjkFontPath, 1);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other->id(), CjkFont().id());
}

TEST(FontTest, UnreadableFontsGiveAnErrorNamingTheFile) {
  struct Case {
    std::string path;
    int index;
  };
  const Case cases[] = {
      {"/no/such/dir/missing-font.ttf", 0},
      {__FILE__, 0},            // not a font
      {test::kCjkFontPath, 7},  // the collection has two faces
      {test::kCjkFontPath, -1},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps an earlier case's error from satisfying this one; three
    // of the cases share a path.
    LogCapture log;
    EXPECT_EQ(Font::Load(c.path, c.index), nullptr) << c.path;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.path)) << c.path;
  }
  LogCapture log;
  // Bytes come without a path, so the name passed along is what the error has to show.
  EXPECT_EQ(Font::FromBytes({}, 0, "empty.ttf"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "empty.ttf"));
}

// A spoiled copy of the installed font: cut short, or with bytes overwritten through its
// tables and outlines. Each is refused with an error or loads and draws what it can; none may
// crash, hang or read outside its bytes (the sanitiser build checks that).
TEST(FontTest, SpoiledFontsAreRefusedOrDrawnSafely) {
  std::ifstream in(test::kCjkFontPath, std::ios::binary);
  const std::vector<unsigned char> whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The longest cut below takes 200000 bytes; with a shorter file its end iterator would lie past
  // the data.
  ASSERT_GT(whole.size(), 200000u);
  std::vector<std::vector<unsigned char>> spoiled;
  for (std::size_t size : {12u, 64u, 100u, 1000u, 100000u, 200000u})
    spoiled.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
  // The fixed seed repeats the same damage from run to run, so a failure can be reproduced.
  std::mt19937 random(34);
  for (int copy = 0; copy < 8; ++copy) {
    std::vector<unsigned char> bytes = whole;
    // The first bytes hold the table directory, the rest glyph outlines.
    for (int i = 0; i < 64; ++i) {
      // Even copies get their 64 writes within the first 4096 bytes, odd copies anywhere in the
      // file.
      const std::size_t limit = copy % 2 ? bytes.size() : 4096;
      bytes[std::uniform_int_distribution<std::size_t>(0, limit - 1)(random)] =
          static_cast<unsigned char>(random());
    }
    spoiled.push_back(std::move(bytes));
  }
  const char32_t texts[] = {U'A', U'V', U'黑', U'暗', U'灯', U'?'};
  for (std::size_t i = 0; i < spoiled.size(); ++i) {
    LogCapture log;
    // The size is taken before the bytes are moved into the font, as the message below still needs
    // it.
    const std::size_t size = spoiled[i].size();
    const std::unique_ptr<Font> font = Font::FromBytes(std::move(spoiled[i]), 0, "spoiled.ttc");
    if (!font) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, "spoiled.ttc")) << size << " bytes";
      continue;
    }
    for (const char32_t c : texts) {
      const int glyph = font->GlyphIndex(c);
      GlyphBox box;
      // The call fills in box, and the field must hold one byte for each of its pixels. A blank
      // glyph may give an empty or negative extent, which counts as 0 and so expects an empty
      // field.
      const std::vector<unsigned char> field = font->DistanceField(glyph, 40, 5, box);
      EXPECT_EQ(field.size(), static_cast<std::size_t>(std::max(box.Width(), 0)) * std::max(box.Height(), 0));
      // These results are not compared with anything; the calls just have to return on damaged
      // tables.
      font->Advance(glyph, 32);
      font->Kerning(glyph, font->GlyphIndex(U'V'), 32);
    }
  }
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied, since setenv may invalidate the pointer from getenv. The name is kept
  // as a pointer and must outlive this object.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  // A variable that was not set before is removed again, which differs from leaving it set but
  // empty.
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(FontDefaultTest, EnvironmentVariableNamesTheFont) {
  // Finding the path only needs the file to exist; this source file is no font, yet it is returned
  // as it is.
  const std::string fixture = __FILE__;  // any existing file
  {
    ScopedEnv env("KINDLEWOOD_FONT", fixture.c_str());
    EXPECT_EQ(Font::FindDefaultPath(), fixture);
  }
  {
    // A path that does not exist is passed over with a warning, and the search goes on to the
    // installed font.
    ScopedEnv env("KINDLEWOOD_FONT", "/no/such/font.ttf");
    LogCapture log;
    EXPECT_EQ(Font::FindDefaultPath(), test::kCjkFontPath);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "/no/such/font.ttf"));
  }
  ScopedEnv env("KINDLEWOOD_FONT", "");
  EXPECT_EQ(Font::FindDefaultPath(), test::kCjkFontPath);
}

TEST(FontDefaultTest, DefaultFontDrawsChinese) {
  const Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->HasGlyph(U'灯'));
  // Asking again gives the same object, not a second copy of the font.
  EXPECT_EQ(Font::Default(), font);
}

}  // namespace
}  // namespace kw
