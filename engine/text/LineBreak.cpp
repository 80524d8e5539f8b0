/*
 * Decides where a line of mixed CJK and Latin text may be broken. CanBreakBetween combines the
 * character classes tested by the other functions, looking at just the two neighbours.
 */
#include "engine/text/internal/LineBreak.h"

#include <algorithm>
#include <array>

namespace kw {

bool IsWideChar(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) ||  // Hangul jamo
         (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK punctuation, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||  // vertical forms
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

bool IsClosingPunctuation(char32_t c) {
  static constexpr std::array<char32_t, 34> kClosing = {
      U'，', U'。', U'！', U'？', U'、', U'；', U'：', U'」', U'』', U'）', U'》', U'〉',
      U'】', U'〕', U'〗', U'］', U'｝', U'．', U'”',  U'’',  U'…',  U'‥',  U'ー', U'～',
      U',',  U'.',  U'!',  U'?',  U';',  U':',  U')',  U']',  U'}',  U'%'};
  return std::find(kClosing.begin(), kClosing.end(), c) != kClosing.end();
}

bool IsOpeningPunctuation(char32_t c) {
  static constexpr std::array<char32_t, 15> kOpening = {
      U'「', U'『', U'（', U'《', U'〈', U'【', U'〔', U'〖', U'［', U'｛', U'“', U'‘', U'(', U'[', U'{'};
  return std::find(kOpening.begin(), kOpening.end(), c) != kOpening.end();
}

// The no-break space U+00A0 is left out, so it gives no break between Latin words.
bool IsBreakingSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// The prohibitions come first and win over the rest. "字。" and "（字" stay whole, "字A" may break,
// "ab" may not. No break comes before a space, so in "a  b" the one opportunity is just before
// "b".
bool CanBreakBetween(char32_t before, char32_t after) {
  if (IsBreakingSpace(after) || IsClosingPunctuation(after) || IsOpeningPunctuation(before)) return false;
  if (IsBreakingSpace(before)) return true;
  return IsWideChar(before) || IsWideChar(after);
}

}  // namespace kw
