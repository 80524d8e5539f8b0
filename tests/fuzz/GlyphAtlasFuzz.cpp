// The baked glyph atlas's index ("@FONT@" and "@BYTES@" stand for the installed font's name and
// size, so an index is not refused as another font's): any index is taken over, with every glyph and shelf inside
// the atlas, or left alone (the atlas as it was); glyphs drawn afterwards land inside it too.

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kw::Font* font = kw::Font::Default();
  if (!font) return 0;
  kw::LogCapture quiet;
  // The fuzzed index names the installed font, so it is not refused for another font's.
  std::string index(kwfuzz::Text(data, size));
  for (const auto& [tag, value] : {std::pair<std::string, std::string>{"@FONT@", font->name()},
                                    {"@BYTES@", std::to_string(font->byteSize())}})
    if (const std::size_t at = index.find(tag); at != std::string::npos) index.replace(at, tag.size(), value);
  const std::filesystem::path stem = kwfuzz::Scratch() / "Glyphs";
  kwfuzz::WriteFile(std::filesystem::path(stem) += ".json", index);
  // The pixels: as many as a 16, 32 or 64 atlas needs, by the first byte.
  const std::size_t side = std::size_t{16} << (size > 0 ? data[0] % 3 : 0);
  kwfuzz::WriteFile(std::filesystem::path(stem) += ".r8", std::string(side * side, '\x40'));

  kw::GlyphAtlas atlas(16, 128);
  const bool loaded = atlas.LoadBaked(stem, *font);
  if (!loaded) KW_FUZZ_CHECK(atlas.glyphCount() == 0 && atlas.width() == 16);
  for (const char32_t c : {U'黑', U'A', U'森'}) {
    const kw::AtlasGlyph glyph = atlas.Find(*font, font->GlyphIndex(c), 40);
    KW_FUZZ_CHECK(glyph.x >= 0 && glyph.y >= 0 && glyph.width >= 0 && glyph.height >= 0);
    KW_FUZZ_CHECK(static_cast<long long>(glyph.x) + glyph.width <= atlas.width());
    KW_FUZZ_CHECK(static_cast<long long>(glyph.y) + glyph.height <= atlas.width());
  }
  return 0;
}
