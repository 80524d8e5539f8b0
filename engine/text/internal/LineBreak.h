#pragma once

namespace kw {

// Character classes for breaking lines.

// Ideographs, kana, Hangul, CJK and full-width punctuation: a line may break on either side.
bool IsWideChar(char32_t c);
// Marks that never start a line: ，。！？、；：」』） and their Latin forms , . ! ? ; : ) ] } …
bool IsClosingPunctuation(char32_t c);
// Marks that never end a line: 「『（《【“‘ ( [ {
bool IsOpeningPunctuation(char32_t c);
// Spaces a line may break after (and which hang past the end of the line).
bool IsBreakingSpace(char32_t c);

// A line may end after `before` and the next one start with `after`.
bool CanBreakBetween(char32_t before, char32_t after);

}  // namespace kw
