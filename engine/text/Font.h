#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kw {

// Vertical metrics in pixels at one font size; y up from the baseline.
struct FontMetrics {
  float ascent = 0;   // top of the tallest glyphs, positive
  float descent = 0;  // bottom of the lowest glyphs, negative
  float lineGap = 0;
  float LineHeight() const { return ascent - descent + lineGap; }
};

// A glyph's bitmap rectangle in pixels relative to the pen on the baseline, y down
// (y0 is negative for glyphs above the baseline). Empty for blank glyphs such as a space.
struct GlyphBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
};

// A TrueType/OpenType font (or one face of a collection), read through FreeType, which checks
// every table it reads, so a damaged or hostile font file is an error, never a crash. The
// font file's bytes live as long as the Font (a loaded file is mapped, not read: FreeType
// touches only the tables and glyphs it uses). Sizes are em sizes in pixels, as in CSS. A
// Font may be used from several threads; its calls take turns.
class Font {
 public:
  // The face `index` of the file, or nullptr after an error log naming the file and the reason.
  static std::unique_ptr<Font> Load(const std::filesystem::path& path, int index = 0);
  // `name` is used in error logs and as the font's name.
  static std::unique_ptr<Font> FromBytes(std::vector<unsigned char> bytes, int index, std::string name);

  // The game's CJK font: the file named by $KINDLEWOOD_FONT, else (or when that cannot be read)
  // the first installed one of the usual CJK fonts. Loaded once; nullptr (after an error log)
  // when none can be read.
  static Font* Default();
  // The first file Default() tries, or an empty path.
  static std::filesystem::path FindDefaultPath();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  // Distinct for every Font made in this process (a glyph atlas keys on it).
  std::uint32_t id() const { return id_; }

  float Scale(float pixelSize) const;  // font units to pixels
  FontMetrics Metrics(float pixelSize) const;

  // 0, the font's .notdef glyph, when the font has no glyph for the code point.
  int GlyphIndex(char32_t codePoint) const;
  bool HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }

  float Advance(int glyph, float pixelSize) const;
  // Extra space between a pair of glyphs (negative pulls them together).
  float Kerning(int left, int right, float pixelSize) const;

  // The size of the file's bytes (with name(), what tells two fonts apart).
  std::size_t byteSize() const { return size_; }

  GlyphBox BitmapBox(int glyph, float pixelSize) const;
  // Writes the glyph's coverage (0..255) into a box.Width() x box.Height() region of `out`
  // (box as BitmapBox gives it for the same glyph and size).
  void Rasterise(int glyph, float pixelSize, unsigned char* out, int stride) const;
  // The glyph's signed distance field: 128 on the outline, rising inwards and falling outwards by
  // 128 / `spread` a pixel, with `spread` pixels of room around the outline. `box` is where its
  // pixels sit from the pen (empty, and no pixels, for blank glyphs and for glyphs too big or
  // too complex to be a letter: more than kMostOutlinePoints points, or over 4 em across).
  std::vector<unsigned char> DistanceField(int glyph, float pixelSize, int spread, GlyphBox& box) const;

  static constexpr int kMostOutlinePoints = 8192;

 private:
  struct FreeType;  // the library and the face

  Font(std::vector<unsigned char> bytes, std::string name);
  Font(const unsigned char* mapped, std::size_t size, std::string name);
  static std::unique_ptr<Font> Init(std::unique_ptr<Font> font, int index);
  // Loads the glyph's outline at the size into the face's slot; false when there is none to
  // draw. Called with mutex_ held.
  bool LoadOutline(int glyph, float pixelSize) const;

  std::vector<unsigned char> owned_;
  const unsigned char* bytes_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
  std::unique_ptr<FreeType> ft_;
  mutable std::mutex mutex_;
  std::string name_;
  std::uint32_t id_;
  int unitsPerEm_ = 0;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;  // font units
};

}  // namespace kw
