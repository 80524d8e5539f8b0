#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kw {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// Decodes the character starting at `pos` and moves `pos` past it. A malformed sequence
// (stray continuation byte, overlong form, surrogate, value past U+10FFFF, cut-off sequence)
// gives U+FFFD for its longest valid-looking prefix, at least one byte, so decoding always
// makes progress and never skips good characters that follow.
char32_t DecodeUtf8At(std::string_view text, std::size_t& pos);

std::u32string DecodeUtf8(std::string_view text);

}  // namespace kw
