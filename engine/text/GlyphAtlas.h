#pragma once

#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/text/TextLayoutCache.h"

namespace kw {

class Font;

// Where a glyph's distance field sits in the atlas, at the size it was drawn at.
struct AtlasGlyph {
  int x = 0, y = 0;              // top-left in atlas pixels
  int width = 0, height = 0;     // 0 for blank glyphs (nothing to draw)
  int offsetX = 0, offsetY = 0;  // field top-left from the pen on the baseline, y down
  float rasterSize = 0;          // the pixel size the field was drawn at
};

// One-channel bitmap (R8) of glyph distance fields (see Font::DistanceField), every glyph drawn
// once at kRasterSize and scaled to the size asked for: the text shader draws the outline sharp
// at every size. The glyphs the game's texts use are baked at build time (tools/glyphgen) and
// loaded with LoadBaked; any other glyph is drawn on first use. Each glyph keeps a 1 px empty
// border. When full, the atlas doubles up to its maximum size, then starts over empty.
class GlyphAtlas {
 public:
  static constexpr float kRasterSize = 40;
  // Pixels of distance kept each side of an outline at kRasterSize.
  static constexpr int kSpread = 5;

  explicit GlyphAtlas(int initialSize = 1024, int maxSize = 2048);

  // The glyph, drawn now if new; `pixelSize` is the size it will be shown at (the field serves
  // every size). Zero width and height for blank glyphs, and for a glyph too big for even an
  // empty atlas.
  AtlasGlyph Find(const Font& font, int glyph, float pixelSize);

  // The size glyphs asked for at `pixelSize` are drawn at: kRasterSize, whatever is asked.
  static float RasterSizeFor(float pixelSize);

  // Writes the atlas to `stem`.r8 (the pixels) and `stem`.json (its glyphs and the font they
  // are of). False (after a logged error) when a file cannot be written.
  bool Save(const std::filesystem::path& stem, const Font& font) const;
  // Takes over an atlas Save wrote, for `font`. False, with the atlas unchanged, when there is
  // none or it was baked from another font (glyphs are then drawn as they come), or (after a
  // logged error) when its files are broken.
  bool LoadBaked(const std::filesystem::path& stem, const Font& font);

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

  // The layouts of the texts drawn over this atlas, kept from frame to frame.
  TextLayoutCache& layouts() { return layouts_; }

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
  TextLayoutCache layouts_;
};

}  // namespace kw
