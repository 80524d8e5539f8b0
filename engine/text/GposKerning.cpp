/*
 * Finds the kerning of two glyphs by walking the raw bytes of a GPOS table. The constructor goes
 * through the lookup list once and keeps the offsets of the pair adjustment subtables; Kerning
 * then asks these in table order, and PairInSubtable reads the value with the help of the coverage
 * and class searches. Table bytes are read through Reader, whose empty result becomes "no value"
 * in its callers, so an offset that leaves the table ends as kerning 0.
 */
#include "engine/text/GposKerning.h"

#include <optional>

namespace kw {

namespace {

constexpr int kPairAdjustment = 2;
constexpr int kExtension = 9;
// With the x advance bit alone, a value record is one 16-bit number. The record sizes in
// PairInSubtable (4 bytes for a pair, 2 for a class pair) rest on this.
constexpr std::uint16_t kXAdvance = 0x0004;
constexpr std::size_t kMostSubtables = 4096;
constexpr int kMostSteps = 1 << 16;  // bounds a search in a table that lies about its counts

// Big-endian reads that say when they would leave the table.
struct Reader {
  std::span<const std::uint8_t> bytes;
  std::optional<std::uint16_t> U16(std::size_t at) const {
    // Comparing `at` with the size first keeps the unsigned subtraction from wrapping.
    if (at > bytes.size() || bytes.size() - at < 2) return std::nullopt;
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
  }
  std::optional<std::uint32_t> U32(std::size_t at) const {
    const auto high = U16(at), low = U16(at + 2);
    if (!high || !low) return std::nullopt;
    return static_cast<std::uint32_t>(*high) << 16 | *low;
  }
};

// The glyph's index in a coverage table, or nothing.
std::optional<int> CoverageIndex(const Reader& r, std::size_t at, int glyph) {
  const auto format = r.U16(at), count = r.U16(at + 2);
  if (!format || !count) return std::nullopt;
  // The search needs entries in ascending glyph order. A count of 0 makes `high` -1, so the loop
  // does not run and the glyph is not covered.
  int low = 0, high = static_cast<int>(*count) - 1;
  for (int steps = 0; low <= high && steps < kMostSteps; ++steps) {
    const int mid = (low + high) / 2;
    if (*format == 1) {
      const auto id = r.U16(at + 4 + static_cast<std::size_t>(mid) * 2);
      if (!id) return std::nullopt;
      if (*id == glyph) return mid;
      if (*id < glyph) low = mid + 1; else high = mid - 1;
    } else if (*format == 2) {
      const std::size_t range = at + 4 + static_cast<std::size_t>(mid) * 6;
      // A range holds its first glyph, its last glyph and the coverage index of the first: for 10,
      // 20 and 5, glyph 12 has index 5 + 2 = 7.
      const auto first = r.U16(range), last = r.U16(range + 2), start = r.U16(range + 4);
      if (!first || !last || !start) return std::nullopt;
      if (glyph < *first) high = mid - 1;
      else if (glyph > *last) low = mid + 1;
      else return *start + (glyph - *first);
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The glyph's class in a class definition table (0 when it has none).
int ClassOf(const Reader& r, std::size_t at, int glyph) {
  const auto format = r.U16(at);
  if (format == 1) {
    // Format 1 lists one class per glyph from `start` on: with start 30 and count 4, glyph 32
    // reads the class at byte 6 + 2 * 2 = 10, and glyph 34 is outside and has class 0.
    const auto start = r.U16(at + 2), count = r.U16(at + 4);
    if (!start || !count || glyph < *start || glyph >= *start + *count) return 0;
    return r.U16(at + 6 + static_cast<std::size_t>(glyph - *start) * 2).value_or(0);
  }
  if (format == 2) {
    const auto count = r.U16(at + 2);
    if (!count) return 0;
    int low = 0, high = static_cast<int>(*count) - 1;
    for (int steps = 0; low <= high && steps < kMostSteps; ++steps) {
      const int mid = (low + high) / 2;
      const std::size_t range = at + 4 + static_cast<std::size_t>(mid) * 6;
      const auto first = r.U16(range), last = r.U16(range + 2), value = r.U16(range + 4);
      if (!first || !last || !value) return 0;
      if (glyph < *first) high = mid - 1;
      else if (glyph > *last) low = mid + 1;
      else return *value;
    }
  }
  return 0;
}

}  // namespace

GposKerning::GposKerning(std::span<const std::uint8_t> table) : table_(table.begin(), table.end()) {
  const Reader r{table_};
  const auto major = r.U16(0), lookupList = r.U16(8);
  // An empty optional is unequal to 1, so a table too short for its header stops here too, leaving
  // no subtables.
  if (major != 1 || !lookupList) return;
  const auto lookups = r.U16(*lookupList);
  if (!lookups) return;
  for (std::size_t i = 0; i < *lookups; ++i) {
    const auto offset = r.U16(*lookupList + 2 + i * 2);
    // Ends the scan where the list is cut short; subtables found so far stay in use.
    if (!offset) return;
    const std::size_t lookup = *lookupList + static_cast<std::size_t>(*offset);
    const auto type = r.U16(lookup), count = r.U16(lookup + 4);
    if (!type || !count || (*type != kPairAdjustment && *type != kExtension)) continue;
    // The cap holds for all lookups together, since each count can claim up to 65535 entries.
    for (std::size_t s = 0; s < *count && subtables_.size() < kMostSubtables; ++s) {
      const auto sub = r.U16(lookup + 6 + s * 2);
      if (!sub) break;
      std::size_t at = lookup + *sub;
      if (*type == kExtension) {
        const auto inner = r.U16(at + 2);
        const auto extension = r.U32(at + 4);
        if (r.U16(at) != 1 || inner != kPairAdjustment || !extension) continue;
        // The 32-bit offset counts from the extension subtable, not from the lookup, so it is
        // added to `at`.
        at += *extension;
      }
      if (at < table_.size()) subtables_.push_back(at);
    }
  }
}

// Gives 0 both for a pair it lacks and for a stored 0; Kerning treats the two alike and goes on.
int GposKerning::PairInSubtable(std::size_t at, int left, int right) const {
  const Reader r{table_};
  const auto format = r.U16(at), coverage = r.U16(at + 2), format1 = r.U16(at + 4), format2 = r.U16(at + 6);
  // Only an x advance on the first glyph of the pair: what kerning is.
  if (!format || !coverage || format1 != kXAdvance || format2 != 0) return 0;
  const auto index = CoverageIndex(r, at + *coverage, left);
  if (!index) return 0;
  if (*format == 1) {
    const auto setOffset = r.U16(at + 10 + static_cast<std::size_t>(*index) * 2);
    if (!setOffset) return 0;
    const std::size_t set = at + *setOffset;
    const auto pairs = r.U16(set);
    if (!pairs) return 0;
    int low = 0, high = static_cast<int>(*pairs) - 1;
    for (int steps = 0; low <= high && steps < kMostSteps; ++steps) {
      const int mid = (low + high) / 2;
      const std::size_t record = set + 2 + static_cast<std::size_t>(mid) * 4;
      const auto second = r.U16(record), value = r.U16(record + 2);
      if (!second || !value) return 0;
      // Values are signed: 0xFFCE is -50, which draws the pair closer.
      if (*second == right) return static_cast<std::int16_t>(*value);
      if (*second < right) low = mid + 1; else high = mid - 1;
    }
    return 0;
  }
  if (*format == 2) {
    const auto classDef1 = r.U16(at + 8), classDef2 = r.U16(at + 10), count1 = r.U16(at + 12),
               count2 = r.U16(at + 14);
    if (!classDef1 || !classDef2 || !count1 || !count2) return 0;
    const int first = ClassOf(r, at + *classDef1, left), second = ClassOf(r, at + *classDef2, right);
    // Without this check a `second` beyond its count would read from the next class's row.
    if (first >= *count1 || second >= *count2) return 0;
    // The matrix has one row per first class: with classes 2 and 3 and 5 columns, the record is
    // number 2 * 5 + 3 = 13, at byte 16 + 26 = 42.
    const std::size_t record = at + 16 + (static_cast<std::size_t>(first) * *count2 + second) * 2;
    return static_cast<std::int16_t>(r.U16(record).value_or(0));
  }
  return 0;
}

int GposKerning::Kerning(int left, int right) const {
  // Glyph ids are 16-bit. An id outside that range could otherwise fall into class 0 and take that
  // class's kerning.
  if (left < 0 || right < 0 || left > 0xFFFF || right > 0xFFFF) return 0;
  // The first nonzero value wins; values of later subtables are not added.
  for (const std::size_t subtable : subtables_)
    if (const int value = PairInSubtable(subtable, left, right)) return value;
  return 0;
}

}  // namespace kw
