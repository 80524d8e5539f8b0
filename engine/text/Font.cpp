/*
 * Opens outline fonts through FreeType and turns their glyphs into metrics, coverage bitmaps and
 * distance fields. Load and FromBytes both end in Init, which opens the face, refuses what cannot
 * be drawn and keeps the font-unit metrics, so a caller gets a finished Font or nullptr. The face
 * has a single glyph slot that LoadOutline fills, FT_Render_Glyph turns into a bitmap and
 * CopyBitmap reads; one hold of mutex_ must cover all three steps. The face reads the font's bytes
 * in place, so they must stay until it is gone.
 */
#include "engine/text/Font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/text/GposKerning.h"

namespace kw {
namespace {

std::uint32_t NextFontId() {
  static std::atomic<std::uint32_t> next{1};
  return next++;
}

constexpr std::array<const char*, 4> kCjkFontPaths = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
};

}  // namespace

// The face goes first because FT_Done_FreeType also destroys the faces that are left. Null handles
// are skipped, so a font that failed midway through Init is released the same way.
struct Font::FreeType {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  GposKerning gpos;  // for fonts that kern only there (FreeType reads the old kern table)
  ~FreeType() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// Relies on owned_ being declared before bytes_ and size_: members are initialised in declaration
// order, and both are taken from the vector after the move.
Font::Font(std::vector<unsigned char> bytes, std::string name)
    : owned_(std::move(bytes)),
      bytes_(owned_.data()),
      size_(owned_.size()),
      ft_(std::make_unique<FreeType>()),
      name_(std::move(name)),
      id_(NextFontId()) {}

Font::Font(const unsigned char* mapped, std::size_t size, std::string name)
    : bytes_(mapped),
      size_(size),
      mapped_(true),
      ft_(std::make_unique<FreeType>()),
      name_(std::move(name)),
      id_(NextFontId()) {}

Font::~Font() {
  ft_.reset();  // the face reads the bytes until it is done
  if (mapped_) munmap(const_cast<unsigned char*>(bytes_), size_);
}

std::unique_ptr<Font> Font::Load(const std::filesystem::path& path, int index) {
  // Not blocking: a FIFO with no writer must not hold the game; it is refused below.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    if (fd >= 0) close(fd);
    Log::Error("Font: cannot open '" + path.string() + "'" + (fd >= 0 ? " (not a regular file)" : ""));
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  // mmap refuses a length of 0, so an empty file skips it and ends in Init's error through the
  // reading path.
  void* mapped = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  close(fd);
  if (mapped == MAP_FAILED) {
    // Not mappable (an empty file, a file system without mmap): read it.
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return FromBytes(std::move(bytes), index, path.string());
  }
  return Init(std::unique_ptr<Font>(new Font(static_cast<const unsigned char*>(mapped), size, path.string())),
              index);
}

std::unique_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, int index, std::string name) {
  return Init(std::unique_ptr<Font>(new Font(std::move(bytes), std::move(name))), index);
}

// Owns the font while it is being set up: on each failing return it is destroyed, which also
// unmaps a mapped file.
std::unique_ptr<Font> Font::Init(std::unique_ptr<Font> font, int index) {
  const auto fail = [&](const std::string& why) {
    Log::Error("Font: '" + font->name_ + "' " + why);
    return nullptr;
  };
  FreeType& ft = *font->ft_;
  if (FT_Init_FreeType(&ft.library) != 0) return fail("cannot be read: FreeType did not start");
  // FreeType takes a negative index as a mere probe of the file, so it is refused here; the size
  // must fit FT_Long, which is 32 bits on some platforms.
  if (index < 0 || font->size_ > static_cast<std::size_t>(std::numeric_limits<FT_Long>::max()) ||
      FT_New_Memory_Face(ft.library, font->bytes_, static_cast<FT_Long>(font->size_), index, &ft.face) != 0) {
    ft.face = nullptr;
    return fail("is not a font file or has no font at index " + std::to_string(index));
  }
  const FT_Face face = ft.face;
  // Scale divides by units_per_EM, so a zero must not get past here.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
    return fail("is not a TrueType or OpenType font (it has no outlines)");
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return fail("has no Unicode character map");
  constexpr FT_ULong kMostGposBytes = 16u << 20;
  FT_ULong gposBytes = 0;
  // The first call, with no buffer, only asks for the table's length; the second fills a buffer of
  // that length. GPOS is read only when there is no kern table, matching the choice in Kerning.
  if (!FT_HAS_KERNING(face) && FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, nullptr, &gposBytes) == 0 &&
      gposBytes > 0 && gposBytes <= kMostGposBytes) {
    std::vector<std::uint8_t> table(gposBytes);
    if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, table.data(), &gposBytes) == 0) ft.gpos = GposKerning(table);
  }
  font->unitsPerEm_ = face->units_per_EM;
  font->ascent_ = face->ascender;
  font->descent_ = face->descender;
  // height is the distance between baselines, and descender is negative: 880 up, -120 down and a
  // height of 1100 leave a gap of 1100 - 1000 = 100. A height below the glyphs' own extent gives
  // 0.
  font->lineGap_ = std::max(0, face->height - (face->ascender - face->descender));
  return font;
}

namespace {

// $KINDLEWOOD_FONT first, then the usual CJK fonts; only files that exist.
std::vector<std::filesystem::path> DefaultFontCandidates() {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  if (const char* env = std::getenv("KINDLEWOOD_FONT"); env && *env) {
    if (std::filesystem::is_regular_file(env, ec))
      paths.emplace_back(env);
    else
      Log::Warning(std::string("Font: $KINDLEWOOD_FONT names no file: '") + env + "'");
  }
  for (const char* path : kCjkFontPaths) {
    if (std::filesystem::is_regular_file(path, ec)) paths.emplace_back(path);
  }
  return paths;
}

}  // namespace

std::filesystem::path Font::FindDefaultPath() {
  const std::vector<std::filesystem::path> paths = DefaultFontCandidates();
  return paths.empty() ? std::filesystem::path() : paths.front();
}

// The static is initialised once even when several threads come first, and a failure is kept too:
// after nullptr, later calls do not search again.
Font* Font::Default() {
  static const std::unique_ptr<Font> font = []() -> std::unique_ptr<Font> {
    for (const std::filesystem::path& path : DefaultFontCandidates()) {
      if (std::unique_ptr<Font> loaded = Load(path)) return loaded;
    }
    Log::Error("Font: no CJK font found; install fonts-wqy-microhei or set $KINDLEWOOD_FONT");
    return nullptr;
  }();
  return font.get();
}

// With 1000 units to the em, 32 pixels give 0.032 pixels a unit, so an advance of 600 units is
// 19.2 pixels.
float Font::Scale(float pixelSize) const { return pixelSize / static_cast<float>(unitsPerEm_); }

FontMetrics Font::Metrics(float pixelSize) const {
  const float s = Scale(pixelSize);
  return {ascent_ * s, descent_ * s, lineGap_ * s};
}

int Font::GlyphIndex(char32_t codePoint) const {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(FT_Get_Char_Index(ft_->face, codePoint));
}

// Asks in font units and scales afterwards, so the result is not rounded to whole pixels and does
// not depend on the size LoadOutline set last.
float Font::Advance(int glyph, float pixelSize) const {
  const std::lock_guard lock(mutex_);
  FT_Fixed advance = 0;
  if (glyph < 0 || FT_Get_Advance(ft_->face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE, &advance) != 0)
    return 0;
  return static_cast<float>(advance) * Scale(pixelSize);
}

float Font::Kerning(int left, int right, float pixelSize) const {
  const std::lock_guard lock(mutex_);
  if (!FT_HAS_KERNING(ft_->face)) return static_cast<float>(ft_->gpos.Kerning(left, right)) * Scale(pixelSize);
  FT_Vector kerning{0, 0};
  if (left < 0 || right < 0 ||
      FT_Get_Kerning(ft_->face, static_cast<FT_UInt>(left), static_cast<FT_UInt>(right), FT_KERNING_UNSCALED,
                     &kerning) != 0)
    return 0;
  return static_cast<float>(kerning.x) * Scale(pixelSize);
}

bool Font::LoadOutline(int glyph, float pixelSize) const {
  const FT_Face face = ft_->face;
  if (glyph < 0 || glyph >= face->num_glyphs || !(pixelSize > 0) || pixelSize > 4096) return false;
  // Sizes are in 1/64 of a point, and at 72 dpi a point is a pixel: 32 pixels become 2048.
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelSize * 64), 72, 72) != 0) return false;
  if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  // A space has no contours and ends here, which is how blank glyphs come out with an empty box.
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_contours <= 0 || slot->outline.n_points <= 0)
    return false;
  if (slot->outline.n_points > kMostOutlinePoints) return false;
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  // A letter stays within a few em of its pen; an outline that does not is no letter to draw.
  const double most = 4.0 * pixelSize * 64;
  // Checked before rendering, because the bitmap's size follows from this box. At 32 pixels the
  // limit is 4 * 32 * 64 = 8192, or 128 pixels; doubles keep the subtraction from overflowing.
  return static_cast<double>(box.xMax) - box.xMin <= most && static_cast<double>(box.yMax) - box.yMin <= most &&
         std::abs(static_cast<double>(box.xMin)) <= most && std::abs(static_cast<double>(box.yMax)) <= most;
}

namespace {

// The slot's rendered bitmap, its rows copied out top first (the pitch may be negative).
void CopyBitmap(const FT_GlyphSlot slot, unsigned char* out, int stride) {
  const FT_Bitmap& bitmap = slot->bitmap;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // With a negative pitch the bottom row comes first in memory: for 3 rows at pitch -8, row 0 is
    // read from byte 16.
    const unsigned char* from = bitmap.pitch >= 0
                                    ? bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch
                                    : bitmap.buffer + static_cast<std::ptrdiff_t>(bitmap.rows - 1 - row) * -bitmap.pitch;
    std::memcpy(out + static_cast<std::ptrdiff_t>(row) * stride, from, bitmap.width);
  }
}

GlyphBox BoxOf(const FT_GlyphSlot slot) {
  const int width = static_cast<int>(slot->bitmap.width), height = static_cast<int>(slot->bitmap.rows);
  if (width <= 0 || height <= 0 || !slot->bitmap.buffer) return {};
  // bitmap_top counts up from the baseline while the box counts down: a top of 20 with 24 rows
  // gives y0 = -20 and y1 = 4.
  return {slot->bitmap_left, -slot->bitmap_top, slot->bitmap_left + width, -slot->bitmap_top + height};
}

}  // namespace

// Renders the glyph for real, so the box is the one Rasterise will fill for the same arguments.
GlyphBox Font::BitmapBox(int glyph, float pixelSize) const {
  const std::lock_guard lock(mutex_);
  if (!LoadOutline(glyph, pixelSize) || FT_Render_Glyph(ft_->face->glyph, FT_RENDER_MODE_NORMAL) != 0) return {};
  return BoxOf(ft_->face->glyph);
}

void Font::Rasterise(int glyph, float pixelSize, unsigned char* out, int stride) const {
  const std::lock_guard lock(mutex_);
  if (!LoadOutline(glyph, pixelSize) || FT_Render_Glyph(ft_->face->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_GlyphSlot slot = ft_->face->glyph;
  if (BoxOf(slot).Width() <= 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  CopyBitmap(slot, out, stride);
}

std::vector<unsigned char> Font::DistanceField(int glyph, float pixelSize, int spread, GlyphBox& box) const {
  box = {};
  const std::lock_guard lock(mutex_);
  // FreeType's distance fields have from 2 to 32 pixels of room.
  FT_Int room = std::clamp(spread, 2, 32);
  // A setting of the library, not of the glyph, so it is set under the lock before each render.
  if (FT_Property_Set(ft_->library, "sdf", "spread", &room) != 0) return {};
  if (!LoadOutline(glyph, pixelSize) || FT_Render_Glyph(ft_->face->glyph, FT_RENDER_MODE_SDF) != 0) return {};
  const FT_GlyphSlot slot = ft_->face->glyph;
  const GlyphBox rendered = BoxOf(slot);
  if (rendered.Width() <= 0 || rendered.Height() <= 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return {};
  std::vector<unsigned char> pixels(static_cast<std::size_t>(rendered.Width()) * rendered.Height());
  CopyBitmap(slot, pixels.data(), rendered.Width());
  box = rendered;
  return pixels;
}

}  // namespace kw
