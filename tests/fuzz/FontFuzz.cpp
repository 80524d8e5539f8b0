// Fonts: any bytes are refused with an error naming the font, or load as a font whose glyphs
// can be looked up, measured, kerned and drawn as distance fields of the size they say, in
// bounded time and memory. The seeds include the installed CJK font cut short.

#include <vector>

#include "engine/core/Log.h"
#include "engine/text/Font.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::LogCapture log;
  std::unique_ptr<kw::Font> font = kw::Font::FromBytes(std::vector<unsigned char>(data, data + size), 0, "Fuzz.ttf");
  if (!font) {
    KW_FUZZ_CHECK(log.Contains(kw::LogLevel::Error, "Fuzz.ttf"));
    return 0;
  }
  const kw::FontMetrics metrics = font->Metrics(40);
  KW_FUZZ_CHECK(metrics.ascent == metrics.ascent && metrics.descent == metrics.descent);
  int previous = 0;
  // A few characters the game draws, the .notdef glyph and glyph numbers beyond any font's.
  for (const char32_t c : {U'A', U'V', U'黑', U'暗', U'，', U'?', U' '}) {
    const int glyph = font->GlyphIndex(c);
    for (const int g : {glyph, 0, glyph + 1, 70000, -1}) {
      kw::GlyphBox box;
      const std::vector<unsigned char> field = font->DistanceField(g, 40, 5, box);
      KW_FUZZ_CHECK(box.Width() >= 0 && box.Height() >= 0);
      KW_FUZZ_CHECK(field.size() == static_cast<std::size_t>(box.Width()) * static_cast<std::size_t>(box.Height()));
      KW_FUZZ_CHECK(box.Width() <= 4 * 40 + 2 * 5 + 4 && box.Height() <= 4 * 40 + 2 * 5 + 4);
      font->Advance(g, 40);
      font->Kerning(previous, g, 40);
    }
    previous = glyph;
  }
  return 0;
}
