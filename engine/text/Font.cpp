/*
 * Opens TrueType and OpenType fonts and measures and draws their glyphs through stb_truetype. Load
 * maps a file into memory, or reads it when mapping fails; both routes, like FromBytes, end in
 * Init, which hands out a font only once its data has parsed. stb_truetype keeps a pointer into
 * the font data instead of copying it, so the bytes must stay put as long as the Font lives.
 * Measuring and drawing take glyph indices, so text goes through GlyphIndex first.
 */
#include "engine/text/Font.h"

#include <fcntl.h>
#include <stb_truetype.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"

namespace kw {
namespace {

// Atomic, so fonts created on different threads still get distinct ids; counting starts at 1.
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

// Members initialise in declaration order, so owned_ must be declared before bytes_ and size_,
// which read it after the move.
Font::Font(std::vector<unsigned char> bytes, std::string name)
    : owned_(std::move(bytes)),
      bytes_(owned_.data()),
      size_(owned_.size()),
      info_(std::make_unique<stbtt_fontinfo>()),
      name_(std::move(name)),
      id_(NextFontId()) {}

Font::Font(const unsigned char* mapped, std::size_t size, std::string name)
    : bytes_(mapped),
      size_(size),
      mapped_(true),
      info_(std::make_unique<stbtt_fontinfo>()),
      name_(std::move(name)),
      id_(NextFontId()) {}

Font::~Font() {
  if (mapped_) munmap(const_cast<unsigned char*>(bytes_), size_);
}

std::unique_ptr<Font> Font::Load(const std::filesystem::path& path, int index) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  // A directory can also be opened read-only, hence the regular-file test.
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    if (fd >= 0) close(fd);
    Log::Error("Font: cannot open '" + path.string() + "'");
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  void* mapped = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  // A mapping outlives its descriptor, so closing here is fine on both paths.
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

// Takes ownership, so every failed return also destroys the font and unmaps or frees its bytes.
std::unique_ptr<Font> Font::Init(std::unique_ptr<Font> font, int index) {
  // Far too short for a font's header tables; stb_truetype would read past the end.
  constexpr std::size_t kMinimumSize = 64;
  // A plain font file has only index 0; a collection has one offset per font it holds.
  const int offset =
      font->size_ < kMinimumSize || index < 0 ? -1 : stbtt_GetFontOffsetForIndex(font->bytes_, index);
  if (offset < 0) {
    Log::Error("Font: '" + font->name_ + "' is not a font file or has no font at index " +
               std::to_string(index));
    return nullptr;
  }
  if (!stbtt_InitFont(font->info_.get(), font->bytes_, offset)) {
    Log::Error("Font: '" + font->name_ + "' is not a TrueType or OpenType font");
    return nullptr;
  }
  // These stay in unscaled font units; Metrics multiplies them by the scale for each size.
  stbtt_GetFontVMetrics(font->info_.get(), &font->ascent_, &font->descent_, &font->lineGap_);
  return font;
}

namespace {

// $KINDLEWOOD_FONT first, then the usual CJK fonts; only files that exist.
std::vector<std::filesystem::path> DefaultFontCandidates() {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  // An empty variable counts as unset and gives no warning.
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

// Checks existence only, whereas Default moves on when a file fails to load, so the two may settle
// on different files.
std::filesystem::path Font::FindDefaultPath() {
  const std::vector<std::filesystem::path> paths = DefaultFontCandidates();
  return paths.empty() ? std::filesystem::path() : paths.front();
}

Font* Font::Default() {
  // Runs once, on the first call, and a failure is kept too: later calls return nullptr without
  // searching again.
  static const std::unique_ptr<Font> font = []() -> std::unique_ptr<Font> {
    for (const std::filesystem::path& path : DefaultFontCandidates()) {
      if (std::unique_ptr<Font> loaded = Load(path)) return loaded;
    }
    Log::Error("Font: no CJK font found; install fonts-wqy-microhei or set $KINDLEWOOD_FONT");
    return nullptr;
  }();
  return font.get();
}

// Pixels per font unit, with the em square as the size: 20 pixels on a 1000-unit em gives 0.02.
float Font::Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(info_.get(), pixelSize); }

FontMetrics Font::Metrics(float pixelSize) const {
  const float s = Scale(pixelSize);
  return {ascent_ * s, descent_ * s, lineGap_ * s};
}

int Font::GlyphIndex(char32_t codePoint) const {
  return stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codePoint));
}

float Font::Advance(int glyph, float pixelSize) const {
  int advance = 0, leftBearing = 0;
  stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &leftBearing);
  return advance * Scale(pixelSize);
}

float Font::Kerning(int left, int right, float pixelSize) const {
  return stbtt_GetGlyphKernAdvance(info_.get(), left, right) * Scale(pixelSize);
}

GlyphBox Font::BitmapBox(int glyph, float pixelSize) const {
  GlyphBox box;
  if (stbtt_IsGlyphEmpty(info_.get(), glyph)) return box;
  const float s = Scale(pixelSize);
  stbtt_GetGlyphBitmapBox(info_.get(), glyph, s, s, &box.x0, &box.y0, &box.x1, &box.y1);
  return box;
}

// `out` is the top-left pixel of BitmapBox for the same glyph and size, and needs Height() rows
// spaced `stride` bytes apart.
void Font::Rasterise(int glyph, float pixelSize, unsigned char* out, int stride) const {
  const GlyphBox box = BitmapBox(glyph, pixelSize);
  if (box.Width() <= 0 || box.Height() <= 0) return;
  const float s = Scale(pixelSize);
  stbtt_MakeGlyphBitmap(info_.get(), out, box.Width(), box.Height(), stride, s, s, glyph);
}

std::vector<unsigned char> Font::DistanceField(int glyph, float pixelSize, int spread, GlyphBox& box) const {
  box = {};
  if (stbtt_IsGlyphEmpty(info_.get(), glyph)) return {};
  int w = 0, h = 0, x = 0, y = 0;
  // The outline is 128 and each pixel of distance changes it by 128 / spread. With spread 8 that
  // is 16, so 4 pixels inside gives 192 and 4 outside gives 64. Spread is also the padding on each
  // side and must be above zero.
  unsigned char* field = stbtt_GetGlyphSDF(info_.get(), Scale(pixelSize), glyph, spread, 128,
                                           128.0f / static_cast<float>(spread), &w, &h, &x, &y);
  if (!field) return {};
  std::vector<unsigned char> pixels(field, field + static_cast<std::size_t>(w) * h);
  stbtt_FreeSDF(field, nullptr);
  // Includes the padding, so it is larger than the BitmapBox of the same glyph.
  box = {x, y, x + w, y + h};
  return pixels;
}

}  // namespace kw
