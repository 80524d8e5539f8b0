#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kw {

// The pair kerning of an OpenType font's GPOS table (lookups of type 2, also behind extension
// lookups; pair sets and class pairs whose first value is an x advance), read with every offset
// checked against the table, so a damaged table kerns nothing rather than reading out of it.
class GposKerning {
 public:
  GposKerning() = default;
  // The table's bytes are copied.
  explicit GposKerning(std::span<const std::uint8_t> table);

  // The x advance between two glyphs, in font units (0 when the table has none).
  int Kerning(int left, int right) const;

 private:
  int PairInSubtable(std::size_t subtable, int left, int right) const;

  std::vector<std::uint8_t> table_;
  std::vector<std::size_t> subtables_;  // offsets of the pair adjustment subtables
};

}  // namespace kw
