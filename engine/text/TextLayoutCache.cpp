/*
 * Hands back a stored layout while the owner's text, style, font id and atlas generation match the
 * last request, and otherwise lays the text out again into the same entry. Each request marks its
 * entry as used; the sweep in EndFrame relies on those marks.
 */
#include "engine/text/TextLayoutCache.h"

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"

namespace kw {
namespace {

bool SameStyle(const TextStyle& a, const TextStyle& b) {
  return a.fontSize == b.fontSize && a.color == b.color && a.wrapWidth == b.wrapWidth &&
         a.horizontal == b.horizontal && a.vertical == b.vertical && a.lineSpacing == b.lineSpacing &&
         a.richText == b.richText;
}

}  // namespace

const TextLayout& TextLayoutCache::Layout(const void* owner, const Font& font, GlyphAtlas& atlas,
                                          std::string_view utf8, const TextStyle& style) {
  Entry& entry = entries_[owner];
  entry.used = true;
  if (entry.generation == atlas.generation() && entry.font == font.id() && entry.text == utf8 &&
      SameStyle(entry.style, style))
    return entry.layout;
  entry.layout = LayoutText(font, atlas, utf8, style);
  entry.text.assign(utf8);
  entry.style = style;
  entry.font = font.id();
  // Read from the finished layout, because LayoutText may add glyphs to the atlas while it works.
  entry.generation = entry.layout.atlasGeneration;
  ++made_;
  return entry.layout;
}

void TextLayoutCache::EndFrame(int framesPerSweep) {
  if (++frames_ < framesPerSweep) return;
  frames_ = 0;
  std::erase_if(entries_, [](const auto& item) { return !item.second.used; });
  // Survivors must be asked for again before the next sweep: with 600 frames per sweep, a label
  // last drawn in frame 10 outlives frame 600 and goes at 1200.
  for (auto& [owner, entry] : entries_) entry.used = false;
}

}  // namespace kw
