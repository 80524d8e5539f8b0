#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kw {

class Font;

// Where a glyph's bitmap sits in the atlas, at the size it was rasterised at.
struct AtlasGlyph {
  int x = 0, y = 0;              // top-left in atlas pixels
  int width = 0, height = 0;     // 0 for blank glyphs (nothing to draw)
  int offsetX = 0, offsetY = 0;  // bitmap top-left from the pen on the baseline, y down
  float rasterSize = 0;          // the pixel size the bitmap was drawn at
};

// One-channel coverage bitmap (R8) holding glyphs rasterised on first use. Glyphs are drawn at
// a few fixed sizes (see RasterSizeFor) and scaled to the size asked for, so one bitmap serves
// every text size. Each glyph keeps a 1 px empty border. When full, the atlas doubles up to
// its maximum size, then starts over empty.
class GlyphAtlas {
 public:
  explicit GlyphAtlas(int initialSize = 1024, int maxSize = 2048);

  // The glyph at about `pixelSize`, rasterised now if new. Zero width and height for blank
  // glyphs, and for a glyph too big for even an empty atlas.
  AtlasGlyph Find(const Font& font, int glyph, float pixelSize);

  // The fixed size glyphs asked for at `pixelSize` are drawn at (never smaller, up to 128).
  static float RasterSizeFor(float pixelSize);

  // Row-major, top row first, width() * height() bytes.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  int width() const { return size_; }
  int height() const { return size_; }
  // Bumps whenever pixels() changes (upload again when it differs from the last upload).
  std::uint64_t version() const { return version_; }
  // Bumps when uv coordinates handed out before go stale: growth or a fresh start.
  std::uint64_t generation() const { return generation_; }
  std::size_t glyphCount() const { return glyphs_.size(); }

  // Forgets every glyph and clears the bitmap (keeps the current size).
  void Clear();

 private:
  struct Shelf {
    int y = 0, height = 0, nextX = 0;
  };

  bool Place(int w, int h, int& x, int& y);
  bool PlaceOnShelves(int w, int h, int& x, int& y);
  void Grow();

  int size_;
  int maxSize_;
  std::vector<std::uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
  std::uint64_t version_ = 1;
  std::uint64_t generation_ = 1;
};

}  // namespace kw
