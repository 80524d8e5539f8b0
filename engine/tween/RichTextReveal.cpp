#include "engine/tween/RichTextReveal.h"

#include "engine/text/internal/RichTextTag.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kw {
namespace {

bool StandsAlone(std::string_view name) {
  constexpr std::array<std::string_view, 4> kStandalone = {"br", "quad", "sprite", "space"};
  return std::find(kStandalone.begin(), kStandalone.end(), name) != kStandalone.end();
}

// Bytes of the UTF-8 character starting at `at`: its lead byte and the continuation bytes
// after it (a stray continuation byte counts as a character of its own).
std::size_t CharLength(std::string_view text, std::size_t at) {
  std::size_t n = 1;
  while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Walks `text`, calling onTag for each tag and onChar for each visible character, until
// onChar returns false. Tags are read with the text layout's own grammar, so what the reveal
// counts as a character is what the layout draws.
template <class OnTag, class OnChar>
void Walk(std::string_view text, OnTag onTag, OnChar onChar) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      if (const RichTextTag tag = ReadRichTextTag(text, i); tag.length > 0) {
        onTag(tag, text.substr(i, tag.length));
        i += tag.length;
        continue;
      }
    }
    const std::size_t n = CharLength(text, i);
    if (!onChar(text.substr(i, n))) return;
    i += n;
  }
}

}  // namespace

std::size_t CountVisibleChars(std::string_view text) {
  std::size_t count = 0;
  Walk(
      text, [](const RichTextTag&, std::string_view) {},
      [&](std::string_view) {
        ++count;
        return true;
      });
  return count;
}

std::string RevealRichText(std::string_view text, std::size_t visibleChars) {
  if (visibleChars >= CountVisibleChars(text)) return std::string(text);
  std::string out;
  std::vector<std::string_view> open;
  std::size_t shown = 0;
  Walk(
      text,
      [&](const RichTextTag& tag, std::string_view raw) {
        if (shown == visibleChars) return;  // past the cut: open tags get closed below
        out += raw;
        if (!tag.closing) {
          if (!StandsAlone(tag.name)) open.push_back(tag.name);
        } else if (auto it = std::find(open.rbegin(), open.rend(), tag.name); it != open.rend()) {
          open.erase(std::next(it).base());
        }
      },
      [&](std::string_view ch) {
        if (shown == visibleChars) return false;
        out += ch;
        ++shown;
        return true;
      });
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    out += "</";
    out += *it;
    out += '>';
  }
  return out;
}

}  // namespace kw
