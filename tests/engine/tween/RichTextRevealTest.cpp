/*
 * Checks how rich text is cut to a number of visible characters and how those characters are
 * counted. The cut must keep whole tags and close the ones still open, so that each partial string
 * is valid rich text. Reveal and count have to agree on what a character is, which the last test
 * checks by feeding one into the other.
 */
#include <gtest/gtest.h>

#include "engine/tween/RichTextReveal.h"

namespace kw {
namespace {

struct RevealCase {
  const char* text;
  // Counts code points outside tags. A number beyond the end shows the whole text.
  std::size_t visible;
  const char* expected;
};

class RevealRichTextTest : public ::testing::TestWithParam<RevealCase> {};

TEST_P(RevealRichTextTest, ShowsPrefixWithWholeTagsClosed) {
  const RevealCase& c = GetParam();
  EXPECT_EQ(RevealRichText(c.text, c.visible), c.expected);
}

// In "ab<color" the < has no matching >, so it is text: a cut at 4 keeps a, b, < and c. The
// newline in "一\n二" counts as the second character.
INSTANTIATE_TEST_SUITE_P(
    Cases, RevealRichTextTest,
    ::testing::Values(RevealCase{"hello", 0, ""}, RevealCase{"hello", 3, "hel"},
                      RevealCase{"hello", 99, "hello"}, RevealCase{"", 2, ""},
                      // Code points, not bytes.
                      RevealCase{"你好世界", 2, "你好"}, RevealCase{"一\n二", 2, "一\n"},
                      RevealCase{"<color=#ff0000>红色</color>字", 1, "<color=#ff0000>红</color>"},
                      RevealCase{"<color=#ff0000>红色</color>字", 2, "<color=#ff0000>红色</color>"},
                      RevealCase{"<color=#ff0000>红色</color>字", 3,
                                 "<color=#ff0000>红色</color>字"},
                      // Nested tags close innermost first.
                      RevealCase{"<b>a<size=30>bc</size>d</b>", 2, "<b>a<size=30>b</size></b>"},
                      RevealCase{"<b>a<size=30>bc</size>d</b>", 3, "<b>a<size=30>bc</size></b>"},
                      // A tag right after the cut is not shown, nor one before the first character.
                      RevealCase{"ab<b>cd</b>", 2, "ab"}, RevealCase{"<b>ab</b>", 0, ""},
                      RevealCase{"<B>ab</B>", 1, "<B>a</B>"},
                      // Things that only look like tags are text.
                      RevealCase{"a < b", 3, "a <"}, RevealCase{"x<3y", 2, "x<"},
                      RevealCase{"ab<color", 4, "ab<c"},
                      // Stand-alone tags are never closed; a stray closing tag is kept as written.
                      RevealCase{"a<br>bc", 2, "a<br>b"}, RevealCase{"a</b>bc", 2, "a</b>b"}));

TEST(CountVisibleCharsTest, CountsCodePointsOutsideTags) {
  struct Case {
    const char* text;
    std::size_t expected;
  };
  // A newline counts as well: 7 ideographs, a comma, the newline and 4 more ideographs make 13.
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"你好", 2},
      {"<b>粗</b>", 1},
      {"<color=#ff0000>红色</color>字", 3},
      {"<size=30></size>", 0},
      {"a < b", 5},
      {"黑暗将大地吞噬,\n你苏醒了", 13},
  };
  for (const Case& c : cases) EXPECT_EQ(CountVisibleChars(c.text), c.expected) << c.text;
}

TEST(CountVisibleCharsTest, EveryCountRevealsExactlyThatManyCharacters) {
  const char* text = "<color=#ff0000>黑暗<b>将</b></color>大地";
  const std::size_t total = CountVisibleChars(text);
  // Runs from 0 to the full count, so cuts before, inside and after the nested tags are all
  // covered.
  for (std::size_t n = 0; n <= total; ++n) EXPECT_EQ(CountVisibleChars(RevealRichText(text, n)), n);
}

}  // namespace
}  // namespace kw
