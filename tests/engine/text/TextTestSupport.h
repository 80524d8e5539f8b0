#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

namespace kw::test {

inline constexpr const char* kCjkFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The installed CJK font, loaded once for all tests.
inline const Font& CjkFont() {
  static const std::unique_ptr<Font> font = Font::Load(kCjkFontPath);
  if (!font) ADD_FAILURE() << "cannot load " << kCjkFontPath;
  return *font;
}

inline float AdvanceOf(char32_t c, float size) {
  const Font& font = CjkFont();
  return font.Advance(font.GlyphIndex(c), size);
}

// Some pixel inside the quad's atlas rectangle has coverage.
inline bool QuadSamplesInk(const GlyphAtlas& atlas, const GlyphQuad& quad) {
  const int x0 = int(quad.uv0.x * atlas.width() + 0.5f), x1 = int(quad.uv1.x * atlas.width() + 0.5f);
  const int y0 = int(quad.uv1.y * atlas.height() + 0.5f), y1 = int(quad.uv0.y * atlas.height() + 0.5f);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (atlas.pixels()[std::size_t(y) * atlas.width() + x] != 0) return true;
    }
  }
  return false;
}

// The drawn characters of each line, from the quads (spaces draw nothing, so they are absent).
// `text` must be plain so that charIndex indexes its code points.
inline std::vector<std::u32string> DrawnLines(const TextLayout& layout, std::string_view text) {
  const std::u32string chars = DecodeUtf8(text);
  std::vector<std::u32string> lines(std::size_t(layout.lineCount));
  std::uint32_t last = std::uint32_t(-1);
  for (const GlyphQuad& q : layout.quads) {
    if (q.charIndex == last) continue;  // the second draw of a bold glyph
    last = q.charIndex;
    lines.at(std::size_t(q.line)) += chars.at(q.charIndex);
  }
  return lines;
}

}  // namespace kw::test
