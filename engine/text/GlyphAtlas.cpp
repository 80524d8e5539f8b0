/*
 * Packs glyph distance fields, one byte a pixel, into a single square atlas and remembers where
 * each one sits. Find draws a missing glyph at the one raster size, has Place find it room and
 * copies it in; Place tries the shelves, then doubles the atlas up to maxSize_, then empties it.
 * version_ moves whenever pixels_ changes, generation_ whenever growing, clearing or loading makes
 * entries handed out before out of date. Save and LoadBaked carry pixels, shelves and glyphs to
 * disk and back, so packing goes on where it stopped.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/text/Font.h"

namespace kw {
namespace {

constexpr int kPadding = 1;
// Bumped whenever the baked files or the field's meaning change.
constexpr int kBakedFormat = 1;

// Rounds up within 16 to 16384: 1000 becomes 1024, and 0 becomes 16. With powers of two, the
// doubling in Grow lands exactly on maxSize_.
int PowerOfTwoAtLeast(int n) {
  return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::clamp(n, 16, 1 << 14))));
}

std::uint64_t GlyphKey(const Font& font, int glyph) {
  return (std::uint64_t{font.id()} << 32) | std::uint32_t(glyph);
}

// Appends instead of replacing, so a dot in the stem survives: "ui.v2" with ".r8" gives
// "ui.v2.r8".
std::filesystem::path WithExtension(std::filesystem::path stem, const char* extension) {
  return stem.replace_extension(stem.extension().string() + extension);
}

}  // namespace

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : size_(PowerOfTwoAtLeast(initialSize)), maxSize_(std::max(size_, PowerOfTwoAtLeast(maxSize))) {
  pixels_.assign(std::size_t(size_) * size_, 0);
}

// The same for every size asked for: a distance field can be scaled when drawn, so one drawing per
// glyph serves all sizes and the key needs no size.
float GlyphAtlas::RasterSizeFor(float) { return kRasterSize; }

AtlasGlyph GlyphAtlas::Find(const Font& font, int glyph, float) {
  const std::uint64_t key = GlyphKey(font, glyph);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  GlyphBox box;
  const std::vector<unsigned char> field = font.DistanceField(glyph, kRasterSize, kSpread, box);
  AtlasGlyph entry{0, 0, 0, 0, box.x0, box.y0, kRasterSize};
  if (box.Width() > 0 && box.Height() > 0) {
    int x = 0, y = 0;
    if (!Place(box.Width(), box.Height(), x, y)) return entry;  // cannot fit at all
    entry.x = x;
    entry.y = y;
    entry.width = box.Width();
    entry.height = box.Height();
    // size_ is read after Place, which may have grown the atlas. The field's rows are packed
    // tight: row 2 of a 30-wide glyph placed at (100, 50) in a 1024 atlas goes from byte 60 to 52
    // * 1024 + 100 = 53348.
    for (int row = 0; row < box.Height(); ++row)
      std::memcpy(&pixels_[std::size_t(y + row) * size_ + x], &field[std::size_t(row) * box.Width()],
                  static_cast<std::size_t>(box.Width()));
    ++version_;
  }
  // Blank glyphs are stored as well, with no width, so the font is not asked for them again. This
  // must come after Place, which may clear the map.
  glyphs_.emplace(key, entry);
  return entry;
}

bool GlyphAtlas::Save(const std::filesystem::path& stem, const Font& font) const {
  nlohmann::json glyphs = nlohmann::json::array(), shelves = nlohmann::json::array();
  // Only this font's glyphs are listed, but pixels and shelves are written whole, so room taken by
  // other fonts stays taken.
  for (const auto& [key, g] : glyphs_)
    if (key >> 32 == font.id())
      glyphs.push_back({std::uint32_t(key), g.x, g.y, g.width, g.height, g.offsetX, g.offsetY});
  std::sort(glyphs.begin(), glyphs.end());
  for (const Shelf& shelf : shelves_) shelves.push_back({shelf.y, shelf.height, shelf.nextX});
  const nlohmann::json index = {
      {"format", kBakedFormat},    {"font", font.name()}, {"fontBytes", font.byteSize()},
      {"rasterSize", kRasterSize}, {"spread", kSpread},   {"size", size_},
      {"shelves", shelves},        {"glyphs", glyphs}};
  std::ofstream pixels(WithExtension(stem, ".r8"), std::ios::binary);
  pixels.write(reinterpret_cast<const char*>(pixels_.data()), static_cast<std::streamsize>(pixels_.size()));
  std::ofstream(WithExtension(stem, ".json")) << index.dump() << '\n';
  if (!pixels || !std::filesystem::is_regular_file(WithExtension(stem, ".json"))) {
    Log::Error("GlyphAtlas: cannot write " + stem.string() + ".r8/.json");
    return false;
  }
  return true;
}

// Everything is read into locals and checked first; the atlas changes only after the last check,
// so a refused file leaves it as it was. On success the loaded glyphs replace all that were there,
// of any font.
bool GlyphAtlas::LoadBaked(const std::filesystem::path& stem, const Font& font) {
  const std::filesystem::path indexFile = WithExtension(stem, ".json"),
                              pixelFile = WithExtension(stem, ".r8");
  std::error_code ec;
  if (!std::filesystem::exists(indexFile, ec)) return false;
  constexpr std::uintmax_t kMostIndexBytes = 16u << 20;
  if (!std::filesystem::is_regular_file(indexFile, ec) || std::filesystem::file_size(indexFile, ec) > kMostIndexBytes) {
    Log::Error("GlyphAtlas: " + indexFile.string() + " is not a regular file of at most 16 MB; glyphs are drawn as they come");
    return false;
  }
  std::ifstream in(indexFile);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json index = nlohmann::json::parse(text.str(), nullptr, false);
  const auto broken = [&](const std::string& why) {
    Log::Error("GlyphAtlas: " + indexFile.string() + ": " + why + "; glyphs are drawn as they come");
    return false;
  };
  const auto number = [&](const char* key) -> long long {
    const auto it = index.is_object() ? index.find(key) : index.end();
    return it != index.end() && it->is_number_integer() ? it->get<long long>() : -1;
  };
  if (!index.is_object()) return broken("not a JSON object");
  if (number("format") != kBakedFormat || number("spread") != kSpread || !index.contains("rasterSize") ||
      index["rasterSize"] != kRasterSize)
    return false;  // baked by another version of the game
  if (!index.contains("font") || index["font"] != font.name() ||
      number("fontBytes") != static_cast<long long>(font.byteSize()))
    return false;  // another font
  const long long size = number("size");
  if (size < 16 || size > (1 << 14) || std::popcount(static_cast<unsigned long long>(size)) != 1)
    return broken("\"size\" is not a power of two from 16 to 16384");
  const auto& glyphs = index.find("glyphs");
  const auto& shelves = index.find("shelves");
  if (glyphs == index.end() || !glyphs->is_array() || shelves == index.end() || !shelves->is_array())
    return broken("expected arrays \"glyphs\" and \"shelves\"");
  // Every number is checked against its own range before any sum is made, and sums are made
  // in 64 bits: no value of the file can wrap a position around.
  const auto whole = [](const nlohmann::json& row, std::size_t count, long long* out) {
    if (!row.is_array() || row.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
      if (!row[i].is_number_integer()) return false;
      // Compared as unsigned first: 2^64 - 1 read as signed would come out as -1 and pass the next
      // test.
      if (row[i].is_number_unsigned() && row[i].get<unsigned long long>() > (1ull << 32)) return false;
      out[i] = row[i].get<long long>();
      if (out[i] < -(1ll << 32) || out[i] > (1ll << 32)) return false;
    }
    return true;
  };
  const long long n = size;
  const auto inside = [n](long long at, long long length) { return at >= 0 && length >= 0 && at + length <= n; };
  constexpr long long kMostOffset = 1 << 14;
  std::unordered_map<std::uint64_t, AtlasGlyph> loaded;
  for (const nlohmann::json& row : *glyphs) {
    long long v[7];
    if (!whole(row, 7, v) || v[0] < 0 || v[0] > 0xFFFF || !inside(v[1], v[3]) || !inside(v[2], v[4]) ||
        std::abs(v[5]) > kMostOffset || std::abs(v[6]) > kMostOffset)
      return broken("a glyph is not [glyph, x, y, width, height, offsetX, offsetY] inside the atlas");
    // Keyed with the id this font has now, since ids are handed out anew in each run; of two rows
    // for one glyph the last wins.
    loaded[GlyphKey(font, static_cast<int>(v[0]))] = {static_cast<int>(v[1]), static_cast<int>(v[2]),
                                                       static_cast<int>(v[3]), static_cast<int>(v[4]),
                                                       static_cast<int>(v[5]), static_cast<int>(v[6]), kRasterSize};
  }
  std::vector<Shelf> placed;
  for (const nlohmann::json& row : *shelves) {
    long long v[3];
    if (!whole(row, 3, v) || !inside(v[0], v[1]) || v[2] < 0 || v[2] > n)
      return broken("a shelf is not [y, height, next x] inside the atlas");
    // Shelves lie one below the other, as the packing made them.
    if (!placed.empty() && v[0] < static_cast<long long>(placed.back().y) + placed.back().height)
      return broken("a shelf overlaps the one before it");
    placed.push_back({static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2])});
  }
  std::error_code sizeError;
  const std::uintmax_t pixelBytes = std::filesystem::file_size(pixelFile, sizeError);
  if (sizeError || pixelBytes != static_cast<std::uintmax_t>(n * n))
    return broken(pixelFile.filename().string() + " does not hold " + std::to_string(n * n) + " bytes");
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(n * n));
  std::ifstream bytes(pixelFile, std::ios::binary);
  bytes.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  // The size was checked above, but the file may have changed since: a short read or a byte too
  // many is refused.
  if (!bytes || bytes.peek() != std::char_traits<char>::eof())
    return broken(pixelFile.filename().string() + " does not hold " + std::to_string(pixels.size()) +
                  " bytes");

  size_ = static_cast<int>(n);
  // A baked atlas may be larger than the limit given at construction; the limit rises with it so
  // that size_ never exceeds maxSize_.
  maxSize_ = std::max(maxSize_, size_);
  pixels_ = std::move(pixels);
  shelves_ = std::move(placed);
  glyphs_ = std::move(loaded);
  ++version_;
  ++generation_;
  return true;
}

void GlyphAtlas::Clear() {
  glyphs_.clear();
  shelves_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  ++version_;
  ++generation_;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  // Padding on both sides must fit, or no growing or clearing would help: at a maximum of 1024 the
  // largest side is 1022.
  if (w + 2 * kPadding > maxSize_ || h + 2 * kPadding > maxSize_) return false;
  // Ends because size_ doubles only up to maxSize_, and Clear leaves no shelves, so the glyph then
  // opens the first one.
  while (!PlaceOnShelves(w, h, x, y)) {
    if (size_ < maxSize_) {
      Grow();
    } else if (!glyphs_.empty()) {
      Clear();
    } else {
      return false;
    }
  }
  return true;
}

// Shelf packing: glyphs sit left to right on rows; a glyph takes the first row tall enough
// (and not much taller), else a new row opens below the last.
bool GlyphAtlas::PlaceOnShelves(int w, int h, int& x, int& y) {
  const int slotW = w + kPadding, slotH = h + kPadding;
  for (Shelf& shelf : shelves_) {
    // The upper limit keeps a small glyph from wasting a tall row: a glyph 40 high needs 41, and
    // takes shelves from 41 to 41 + 10 + 2 = 53 high.
    if (shelf.height >= slotH && shelf.height <= slotH + slotH / 4 + 2 && shelf.nextX + slotW <= size_) {
      x = shelf.nextX;
      y = shelf.y;
      shelf.nextX += slotW;
      return true;
    }
  }
  // The last shelf's end is the next one's top: the first opens at 1, and with a height of 41 the
  // next opens at 42.
  const int top = shelves_.empty() ? kPadding : shelves_.back().y + shelves_.back().height;
  if (top + slotH > size_ || kPadding + slotW > size_) return false;
  shelves_.push_back({top, slotH, kPadding + slotW});
  x = kPadding;
  y = top;
  return true;
}

void GlyphAtlas::Grow() {
  const int newSize = size_ * 2;
  std::vector<std::uint8_t> grown(std::size_t(newSize) * newSize, 0);
  // Row by row because the stride changes. Glyphs keep their pixel positions, but as fractions of
  // the size these are halved, so generation_ has to move.
  for (int row = 0; row < size_; ++row) {
    std::memcpy(&grown[std::size_t(row) * newSize], &pixels_[std::size_t(row) * size_], size_);
  }
  pixels_ = std::move(grown);
  size_ = newSize;
  ++version_;
  ++generation_;
}

}  // namespace kw
