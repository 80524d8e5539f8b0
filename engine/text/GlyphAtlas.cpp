#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "engine/text/Font.h"

namespace kw {
namespace {

constexpr std::array<float, 10> kRasterSizes = {12, 16, 20, 24, 32, 40, 48, 64, 96, 128};
constexpr int kPadding = 1;

int PowerOfTwoAtLeast(int n) {
  return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(n, 64))));
}

std::uint64_t GlyphKey(const Font& font, int glyph, float rasterSize) {
  return (std::uint64_t{font.id()} << 48) | (std::uint64_t(rasterSize) << 32) | std::uint32_t(glyph);
}

}  // namespace

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : size_(PowerOfTwoAtLeast(initialSize)), maxSize_(std::max(size_, PowerOfTwoAtLeast(maxSize))) {
  pixels_.assign(std::size_t(size_) * size_, 0);
}

float GlyphAtlas::RasterSizeFor(float pixelSize) {
  for (float size : kRasterSizes) {
    if (size >= pixelSize) return size;
  }
  return kRasterSizes.back();
}

AtlasGlyph GlyphAtlas::Find(const Font& font, int glyph, float pixelSize) {
  const float rasterSize = RasterSizeFor(pixelSize);
  const std::uint64_t key = GlyphKey(font, glyph, rasterSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  const GlyphBox box = font.BitmapBox(glyph, rasterSize);
  AtlasGlyph entry{0, 0, 0, 0, box.x0, box.y0, rasterSize};
  if (box.Width() > 0 && box.Height() > 0) {
    int x = 0, y = 0;
    if (!Place(box.Width(), box.Height(), x, y)) return entry;  // cannot fit at all
    entry.x = x;
    entry.y = y;
    entry.width = box.Width();
    entry.height = box.Height();
    font.Rasterise(glyph, rasterSize, &pixels_[std::size_t(y) * size_ + x], size_);
    ++version_;
  }
  glyphs_.emplace(key, entry);
  return entry;
}

void GlyphAtlas::Clear() {
  glyphs_.clear();
  shelves_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  ++version_;
  ++generation_;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  if (w + 2 * kPadding > maxSize_ || h + 2 * kPadding > maxSize_) return false;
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
    if (shelf.height >= slotH && shelf.height <= slotH + slotH / 4 + 2 && shelf.nextX + slotW <= size_) {
      x = shelf.nextX;
      y = shelf.y;
      shelf.nextX += slotW;
      return true;
    }
  }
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
  for (int row = 0; row < size_; ++row) {
    std::memcpy(&grown[std::size_t(row) * newSize], &pixels_[std::size_t(row) * size_], size_);
  }
  pixels_ = std::move(grown);
  size_ = newSize;
  ++version_;
  ++generation_;
}

}  // namespace kw
