#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

namespace kw {
namespace {

constexpr char32_t F = kReplacementChar;

struct DecodeCase {
  const char* bytes;
  std::u32string expected;
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.bytes); }
};

class DecodeUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8Test, DecodesCodePoints) { EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().expected); }

const DecodeCase kCases[] = {
    {"", U""},
    {"Az~", U"Az~"},
    {"\xC3\xA9", U"\u00E9"},                // 2 bytes
    {"\xE4\xBD\xA0\xE5\xA5\xBD", U"你好"},  // 3 bytes
    {"\xF0\x9F\x98\x80", U"\U0001F600"},    // 4 bytes
    {"\xEF\xBF\xBF", U"\uFFFF"},
    {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    // Invalid bytes: one U+FFFD per bad byte or cut-off sequence, good text kept.
    {"a\x80z", {U'a', F, U'z'}},                  // stray continuation
    {"\xFF\xFE", {F, F}},                         // never valid
    {"\xC3", {F}},                                // cut off at the end
    {"\xC3Z", {F, U'Z'}},                         // cut off by ASCII
    {"\xE4\xBDx\xE5\xA5\xBD", {F, U'x', U'好'}},  // one U+FFFD for both bytes
    {"\xF0\x9F\x98", {F}},
    {"\xC0\xAF", {F, F}},                // overlong '/'
    {"\xE0\x80\xAF", {F, F, F}},         // overlong 3-byte form
    {"\xED\xA0\x80", {F, F, F}},         // surrogate
    {"\xF4\x90\x80\x80", {F, F, F, F}},  // past U+10FFFF
};

INSTANTIATE_TEST_SUITE_P(Table, DecodeUtf8Test, ::testing::ValuesIn(kCases));

TEST(DecodeUtf8AtTest, StepsOverEachCharacter) {
  const std::string_view text = "a\xE4\xBD\xA0\xFF\xF0\x9F\x98\x80";
  std::size_t pos = 0;
  const std::pair<char32_t, std::size_t> steps[] = {{U'a', 1}, {U'你', 4}, {F, 5}, {U'\U0001F600', 9}};
  for (const auto& [expected, end] : steps) {
    EXPECT_EQ(DecodeUtf8At(text, pos), expected);
    EXPECT_EQ(pos, end);
  }
}

}  // namespace
}  // namespace kw
