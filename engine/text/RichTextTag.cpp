/*
 * Reads rich text tags and turns their values into colours and sizes. ReadRichTextTag finds the
 * bounds of one tag without judging its name; the caller matches that with TagNameIs and passes
 * the value to the colour or size parser. Bad input gives an empty result, leaving the fallback to
 * the caller.
 */
#include "engine/text/internal/RichTextTag.h"

#include <array>
#include <charconv>
#include <utility>

namespace kw {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Strips one matching pair. The length test keeps a lone quote from counting as both ends.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Takes RGB, RGBA, RRGGBB or RRGGBBAA digits, without the '#'. Alpha stays 1 when not given.
std::optional<Color> ParseHexColor(std::string_view hex) {
  const std::size_t n = hex.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  const bool shortForm = n <= 4;
  const std::size_t channels = shortForm ? n : n / 2;
  Color color{1, 1, 1, 1};
  for (std::size_t c = 0; c < channels; ++c) {
    int value = 0;
    if (shortForm) {
      const int d = HexDigit(hex[c]);
      if (d < 0) return std::nullopt;
      // Doubles the digit, as 8 becomes 0x88 = 136 and f becomes 255.
      value = d * 17;
    } else {
      const int hi = HexDigit(hex[2 * c]), lo = HexDigit(hex[2 * c + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      value = hi * 16 + lo;
    }
    color[int(c)] = value / 255.0f;
  }
  return color;
}

}  // namespace

// `at` must be the index of a '<'. For "<size=20>" the length is 9, the name "size" and the value
// "20". Name and value are views into `text`; a default result means no tag, so the '<' is
// ordinary text.
RichTextTag ReadRichTextTag(std::string_view text, std::size_t at) {
  std::size_t i = at + 1;
  const bool closing = i < text.size() && text[i] == '/';
  if (closing) ++i;
  const std::size_t nameStart = i;
  while (i < text.size() && IsLetter(text[i])) ++i;
  if (i == nameStart || i == text.size()) return {};
  const std::string_view name = text.substr(nameStart, i - nameStart);
  std::string_view value;
  // A closing tag must end right after its name. After a space the rest is skipped and the value
  // stays empty; a '<' or line break ends the search, so a stray '<' cannot swallow later tags.
  if (!closing && (text[i] == '=' || text[i] == ' ')) {
    const std::size_t partStart = i;
    while (i < text.size() && text[i] != '>' && text[i] != '<' && text[i] != '\n') ++i;
    if (i == text.size()) return {};
    if (text[partStart] == '=') value = Unquote(text.substr(partStart + 1, i - partStart - 1));
  }
  if (text[i] != '>') return {};
  return {i + 1 - at, closing, name, value};
}

bool TagNameIs(std::string_view name, std::string_view expected) {
  if (name.size() != expected.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (Lower(name[i]) != Lower(expected[i])) return false;
  }
  return true;
}

std::optional<Color> ParseRichTextColor(std::string_view value) {
  if (!value.empty() && value.front() == '#') return ParseHexColor(value.substr(1));
  static constexpr std::array<std::pair<std::string_view, Color>, 8> kNamed = {{
      {"black", {0, 0, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"green", {0, 1, 0, 1}},
      {"orange", {1, 128 / 255.0f, 0, 1}},
      {"purple", {160 / 255.0f, 32 / 255.0f, 240 / 255.0f, 1}},
      {"red", {1, 0, 0, 1}},
      {"white", {1, 1, 1, 1}},
      {"yellow", {1, 1, 0, 1}},
  }};
  for (const auto& [name, color] : kNamed) {
    if (TagNameIs(value, name)) return color;
  }
  return std::nullopt;
}

// With base 20 and current 30, "150%" gives 30, "+4" gives 34 and "18" gives 18. A percentage is
// of the base size even with a sign.
std::optional<float> ParseRichTextSize(std::string_view value, float baseSize, float currentSize) {
  if (value.empty()) return std::nullopt;
  const bool relative = value.front() == '+' || value.front() == '-';
  const bool percent = value.back() == '%';
  std::string_view number = value;
  if (percent) number.remove_suffix(1);
  // from_chars reads a leading minus but refuses a plus.
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  float parsed = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  // The whole value must be a number, so "20px" is refused.
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  float size = parsed;
  if (percent)
    size = baseSize * parsed / 100.0f;
  else if (relative)
    size = currentSize + parsed;
  // Written as a negation so that NaN is refused too.
  if (!(size > 0)) return std::nullopt;
  return size;
}

}  // namespace kw
