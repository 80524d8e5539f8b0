#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/text/TextLayout.h"

namespace kw {

// The layouts of the texts drawn every frame, kept per owner (a label, an overlay line) while
// its text, style, font and the atlas's generation stay the same, so an unchanged label costs a
// look-up and no allocation. Layouts nobody asked for between two sweeps are dropped.
class TextLayoutCache {
 public:
  // The layout of `utf8` in `style` for `owner`, laid out again only when something changed.
  // Valid until the next call for the same owner or the next sweep.
  const TextLayout& Layout(const void* owner, const Font& font, GlyphAtlas& atlas, std::string_view utf8,
                           const TextStyle& style);

  // Counts a drawn frame; every `framesPerSweep` frames, forgets the layouts not used since the last sweep.
  void EndFrame(int framesPerSweep = 600);

  std::size_t size() const { return entries_.size(); }
  // Layouts made (not found) so far.
  std::uint64_t layoutsMade() const { return made_; }

 private:
  struct Entry {
    std::string text;
    TextStyle style;
    std::uint32_t font = 0;
    std::uint64_t generation = 0;
    TextLayout layout;
    bool used = false;
  };
  std::unordered_map<const void*, Entry> entries_;
  std::uint64_t made_ = 0;
  int frames_ = 0;
};

}  // namespace kw
