#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace kw {

// A rich-text tag, read with the same grammar as RevealRichText: '<', an optional '/', a name
// of ASCII letters and, for an opening tag, an optional "=value" or " attributes" part, then
// '>'. Anything else that starts with '<' is ordinary text.
struct RichTextTag {
  std::size_t length = 0;  // bytes; 0 when no tag starts at the position
  bool closing = false;
  std::string_view name;
  std::string_view value;  // after '=', surrounding quotes removed; empty otherwise
};

RichTextTag ReadRichTextTag(std::string_view text, std::size_t at);

// ASCII case-insensitive comparison, as tag names are matched.
bool TagNameIs(std::string_view name, std::string_view expected);

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or one of black, blue, green, orange, purple, red,
// white, yellow (any case).
std::optional<Color> ParseRichTextColor(std::string_view value);

// "30" (pixels), "150%" (of `baseSize`) or "+4" / "-4" (relative to `currentSize`).
std::optional<float> ParseRichTextSize(std::string_view value, float baseSize, float currentSize);

}  // namespace kw
