#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kw {

// Rich text is UTF-8 with tags such as <b>, <i>, <color=#ff0000>, <size=30> and their
// closing forms </b>, </color>. A tag is '<', an optional '/', a name of ASCII letters and,
// for an opening tag, an optional "=value" or " attributes" part, then '>'. Anything else
// that starts with '<' is ordinary text. <br>, <quad ...>, <sprite ...> and <space=...>
// stand alone and are never closed.

// Number of characters (code points) a reader sees: tags do not count.
std::size_t CountVisibleChars(std::string_view text);

// The first `visibleChars` visible characters of `text` with the tags met on the way; no tag
// is cut, and each tag still open at the cut is closed, innermost first. Zero gives "";
// `visibleChars` at or past the end gives `text` unchanged.
std::string RevealRichText(std::string_view text, std::size_t visibleChars);

}  // namespace kw
