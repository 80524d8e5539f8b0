#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/text/TextStyle.h"

namespace kw {

class Font;
class GlyphAtlas;

// One textured rectangle. Positions are in pixels in a y-up space whose origin is the anchor
// of the text box named by the alignment: its left, centre or right, and its top, middle or
// bottom (Center + Middle: the middle of the text).
struct GlyphQuad {
  Vec2 min;  // bottom-left corner
  Vec2 max;  // top-right corner
  Vec2 uv0;  // atlas coordinates at min; atlas rows run top-down, so uv0.y > uv1.y
  Vec2 uv1;  // atlas coordinates at max
  Color color;
  int line = 0;
  // The character drawn, counted as in TextLayout::charCount (a typewriter can show the quads
  // below a count without laying the text out again).
  std::uint32_t charIndex = 0;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  int lineCount = 0;
  Vec2 size{0, 0};  // widest line (trailing spaces left out) and height of all lines
  Vec2 min{0, 0};   // the text block, in the same space as the quads
  Vec2 max{0, 0};
  // Characters read, tags left out: the same count RevealRichText works in.
  std::size_t charCount = 0;
  // The atlas generation the uvs belong to; lay the text out again once the atlas moves on.
  std::uint64_t atlasGeneration = 0;
};

// Lays out UTF-8 text (invalid bytes show as U+FFFD), rasterising glyphs into the atlas as
// needed. Lines break at "\n" and, with a wrap width, between CJK characters (closing
// punctuation never starts a line, opening punctuation never ends one) and after spaces;
// a word wider than the wrap width is cut where it overflows. With rich text on, the tags
// <color=...>, <size=...>, <b> (with closing forms) and <br> are honoured; every other tag
// is skipped, never drawn.
TextLayout LayoutText(const Font& font, GlyphAtlas& atlas, std::string_view utf8, const TextStyle& style);

}  // namespace kw
