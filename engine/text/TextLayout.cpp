/*
 * Turns UTF-8 text into positioned glyph quads, y up, around an anchor at the origin. CharReader
 * makes styled characters with advances, BreakLines cuts them into index ranges, MeasureLine gives
 * each range its width and metrics, and LayoutText stacks the baselines. PlaceGlyphs comes last
 * because it needs the final baselines and draws missing glyphs into the atlas. That may restart
 * the atlas, so LayoutText compares its generation before and after and places again.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/internal/LineBreak.h"
#include "engine/text/internal/RichTextTag.h"
#include "engine/text/Utf8.h"

namespace kw {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct Char {
  char32_t codePoint = 0;
  std::uint32_t index = 0;  // among the characters read, tags left out
  int glyph = 0;
  float size = 0;
  Color color{1, 1, 1, 1};
  bool bold = false;
  bool drawn = true;  // false for control characters and line breaks
  bool space = false;
  bool newline = false;
  bool breakBefore = false;  // a line may start with this character
  float advance = 0;
  float kern = 0;  // applied before this character unless it starts a line
};

// A half-open range of indexes into the characters; a newline that ends a line belongs to no
// range.
struct Line {
  std::size_t begin = 0, end = 0;
  float width = 0;
  FontMetrics metrics;
  float baseline = 0;
};

// How far the second copy of a bold glyph is shifted: 1 px up to size 24, 2 px at 48. The advance
// grows by the same amount, so the copy does not run into the next glyph.
float BoldOffset(float size) { return std::max(1.0f, size / 24.0f); }

// Everything below U+0250, digits and ASCII punctuation included; kerning is looked up just
// between such characters.
bool IsLatin(char32_t c) { return c < 0x250; }

// The characters of the text with their style, advances and break opportunities.
class CharReader {
 public:
  // The style's own values form the bottom of both stacks and are not popped, so back() is valid
  // even after stray closing tags.
  CharReader(const Font& font, const TextStyle& style) : font_(font), style_(style) {
    colors_.push_back(style.color);
    sizes_.push_back(style.fontSize);
  }

  // Call once per reader, since the characters are moved out. In "a<b>c</b>" the characters get
  // indexes 0 and 1, and the count rises by 2.
  std::vector<Char> Read(std::string_view text, std::size_t& charCount) {
    // An upper bound: every character pushed, and every br tag, uses at least one byte.
    chars_.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
      if (style_.richText && text[i] == '<') {
        if (const RichTextTag tag = ReadRichTextTag(text, i); tag.length > 0) {
          Apply(tag);
          i += tag.length;
          continue;
        }
      }
      const char32_t c = DecodeUtf8At(text, i);
      // A carriage return makes no character but is counted, so indexes still match the decoded
      // text and "\r\n" gives one break.
      if (c != U'\r') Push(c, static_cast<std::uint32_t>(charCount));
      ++charCount;
    }
    return std::move(chars_);
  }

 private:
  void Apply(const RichTextTag& tag) {
    if (TagNameIs(tag.name, "br")) {
      // The index does not matter: a newline is not drawn, so no quad carries it.
      Push(U'\n', 0);
    } else if (TagNameIs(tag.name, "color")) {
      if (tag.closing) {
        if (colors_.size() > 1) colors_.pop_back();
      } else {
        Color color = ParseRichTextColor(tag.value).value_or(colors_.back());
        color.w *= style_.color.w;
        colors_.push_back(color);
      }
    } else if (TagNameIs(tag.name, "size")) {
      if (tag.closing) {
        if (sizes_.size() > 1) sizes_.pop_back();
      } else {
        // An unreadable size repeats the current one, so the closing tag still has its own entry
        // to pop.
        sizes_.push_back(
            ParseRichTextSize(tag.value, style_.fontSize, sizes_.back()).value_or(sizes_.back()));
      }
    } else if (TagNameIs(tag.name, "b")) {
      // A depth, so nested bold tags end at the outermost closing tag.
      bold_ = tag.closing ? std::max(0, bold_ - 1) : bold_ + 1;
    }
  }

  void Push(char32_t c, std::uint32_t index) {
    Char ch;
    ch.codePoint = c;
    ch.index = index;
    ch.size = sizes_.back();
    ch.color = colors_.back();
    ch.bold = bold_ > 0;
    ch.newline = c == U'\n';
    ch.space = IsBreakingSpace(c);
    ch.drawn = c >= 0x20 && !ch.space;
    if (ch.drawn || ch.space) {
      // A tab uses the space glyph at four times its advance, without tab stops.
      ch.glyph = font_.GlyphIndex(c == U'\t' ? U' ' : c);
      ch.advance = font_.Advance(ch.glyph, ch.size) * (c == U'\t' ? 4.0f : 1.0f);
      if (ch.bold) ch.advance += BoldOffset(ch.size);
    }
    if (!chars_.empty() && !chars_.back().newline) {
      const Char& prev = chars_.back();
      ch.breakBefore = CanBreakBetween(prev.codePoint, c);
      // Both glyphs must be drawn at one size, as a kerning value is scaled for a single size.
      if (IsLatin(prev.codePoint) && IsLatin(c) && prev.drawn && ch.drawn && prev.size == ch.size) {
        ch.kern = font_.Kerning(prev.glyph, ch.glyph, ch.size);
      }
    }
    chars_.push_back(ch);
  }

  const Font& font_;
  const TextStyle& style_;
  std::vector<Char> chars_;
  std::vector<Color> colors_;
  std::vector<float> sizes_;
  int bold_ = 0;
};

// Kerning counts only inside a line, so the same character can take a different width once a break
// puts it first.
float Step(const std::vector<Char>& chars, std::size_t i, std::size_t lineBegin) {
  return (i > lineBegin ? chars[i].kern : 0.0f) + chars[i].advance;
}

// Greedy line breaking: a line ends at the last break opportunity before the character that
// would overflow it; spaces never overflow (they hang past the end).
std::vector<Line> BreakLines(const std::vector<Char>& chars, float wrapWidth) {
  std::vector<Line> lines;
  if (chars.empty()) return lines;
  std::size_t begin = 0, lastBreak = kNone;
  float x = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const Char& c = chars[i];
    if (c.newline) {
      lines.push_back({begin, i});
      begin = i + 1;
      lastBreak = kNone;
      x = 0;
      continue;
    }
    if (i > begin && c.breakBefore) lastBreak = i;
    // `i > begin` gives each line at least one character, however narrow the wrap width, so the
    // loop moves on. The small tolerance absorbs float rounding. A wrap width of 0 turns wrapping
    // off.
    if (wrapWidth > 0 && i > begin && !c.space && x + Step(chars, i, begin) > wrapWidth + 1e-3f) {
      // No opportunity: cut the word here, unless that would start a line with closing punctuation.
      const std::size_t at = lastBreak != kNone ? lastBreak : IsClosingPunctuation(c.codePoint) ? kNone : i;
      // With kNone the closing punctuation stays and overflows the line.
      if (at != kNone) {
        lines.push_back({begin, at});
        begin = at;
        lastBreak = kNone;
        x = 0;
        // Measures again what moves down. With advances of 10 and a width of 45, "ab cd" overflows
        // at "d": the line ends before "c", and x restarts at 10 for "c".
        for (std::size_t j = begin; j < i; ++j) x += Step(chars, j, begin);
      }
    }
    x += Step(chars, i, begin);
  }
  // Pushed even when empty, so "a\n" has two lines.
  lines.push_back({begin, chars.size()});
  return lines;
}

void MeasureLine(const Font& font, const std::vector<Char>& chars, float baseSize, Line& line) {
  float x = 0;
  float lastSize = -1;
  for (std::size_t i = line.begin; i < line.end; ++i) {
    const Char& c = chars[i];
    x += Step(chars, i, line.begin);
    // Spaces move x but not the width, so trailing ones do not shift centred or right-aligned
    // text; inner ones count once a later character follows.
    if (!c.space) line.width = x;
    if (c.size != lastSize) {
      lastSize = c.size;
      const FontMetrics m = font.Metrics(c.size);
      line.metrics.ascent = std::max(line.metrics.ascent, m.ascent);
      line.metrics.descent = std::min(line.metrics.descent, m.descent);
      line.metrics.lineGap = std::max(line.metrics.lineGap, m.lineGap);
    }
  }
  // A blank line has no character to take a height from, so it uses the style's size.
  if (line.begin == line.end) line.metrics = font.Metrics(baseSize);
}

float LineStartX(HorizontalAlign align, float width) {
  switch (align) {
    case HorizontalAlign::Left:
      return 0;
    case HorizontalAlign::Center:
      return -width / 2;
    case HorizontalAlign::Right:
      return -width;
  }
  return 0;
}

// Height of the block's top above the anchor, y up: a block 40 high has it at 0, 20 or 40.
float BlockTop(VerticalAlign align, float height) {
  switch (align) {
    case VerticalAlign::Top:
      return 0;
    case VerticalAlign::Middle:
      return height / 2;
    case VerticalAlign::Bottom:
      return height;
  }
  return 0;
}

// Quads with uvs in atlas pixels, turned into 0..1 once every glyph is placed (the atlas may
// grow on the way).
void PlaceGlyphs(const Font& font, GlyphAtlas& atlas, const std::vector<Char>& chars,
                 const std::vector<Line>& lines, HorizontalAlign align, std::vector<GlyphQuad>& quads) {
  // The caller may run this several times into the same vector.
  quads.clear();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Line& line = lines[k];
    float pen = LineStartX(align, line.width);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Char& c = chars[i];
      if (i > line.begin) pen += c.kern;
      if (c.drawn) {
        const AtlasGlyph g = atlas.Find(font, c.glyph, c.size);
        if (g.width > 0) {
          const float s = c.size / g.rasterSize;
          // The pen is rounded for drawing but keeps its fraction, so errors do not add up along
          // the line. The offset is y down and hence subtracted: -30 at scale 0.5 puts the top 15
          // above the baseline.
          const Vec2 topLeft{std::round(pen) + g.offsetX * s, line.baseline - g.offsetY * s};
          GlyphQuad quad{{topLeft.x, topLeft.y - g.height * s},
                         {topLeft.x + g.width * s, topLeft.y},
                         {float(g.x), float(g.y + g.height)},
                         {float(g.x + g.width), float(g.y)},
                         c.color,
                         static_cast<int>(k),
                         c.index};
          quads.push_back(quad);
          if (c.bold) {
            const float offset = BoldOffset(c.size);
            quad.min.x += offset;
            quad.max.x += offset;
            quads.push_back(quad);
          }
        }
      }
      pen += c.advance;
    }
  }
  // Read after the last Find, as the atlas may have grown since the first quad.
  const Vec2 atlasSize{float(atlas.width()), float(atlas.height())};
  for (GlyphQuad& quad : quads) {
    quad.uv0 /= atlasSize;
    quad.uv1 /= atlasSize;
  }
}

}  // namespace

TextLayout LayoutText(const Font& font, GlyphAtlas& atlas, std::string_view utf8, const TextStyle& style) {
  TextLayout layout;
  const std::vector<Char> chars = CharReader(font, style).Read(utf8, layout.charCount);
  std::vector<Line> lines = BreakLines(chars, style.wrapWidth);
  layout.lineCount = static_cast<int>(lines.size());
  layout.atlasGeneration = atlas.generation();
  if (lines.empty()) return layout;

  float width = 0;
  for (Line& line : lines) {
    MeasureLine(font, chars, style.fontSize, line);
    width = std::max(width, line.width);
  }
  // Puts the top of the first line at y = 0; the alignment shift comes later.
  float baseline = -lines.front().metrics.ascent;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) {
      const FontMetrics& above = lines[k - 1].metrics;
      // Descent is negative, so subtracting it adds. Ascent 16, descent -4 and gap 2 give 22, or
      // 33 at a spacing of 1.5.
      baseline -= (above.lineGap - above.descent + lines[k].metrics.ascent) * style.lineSpacing;
    }
    lines[k].baseline = baseline;
  }
  const float height = -(baseline + lines.back().metrics.descent);
  const float top = BlockTop(style.vertical, height);
  // Whole-pixel baselines; the block's size and bounds keep the unrounded values.
  for (Line& line : lines) line.baseline = std::round(line.baseline + top);

  layout.size = {width, height};
  layout.min = {LineStartX(style.horizontal, width), top - height};
  layout.max = {layout.min.x + width, top};

  // A fresh start of the atlas in the middle drops glyphs placed before it: place them again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Growth changes the generation too; the extra pass then mostly finds its glyphs in the atlas.
    // The limit of three ends the loop for a text that restarts the atlas on every pass.
    const std::uint64_t generation = atlas.generation();
    PlaceGlyphs(font, atlas, chars, lines, style.horizontal, layout.quads);
    layout.atlasGeneration = atlas.generation();
    if (layout.atlasGeneration == generation) break;
  }
  return layout;
}

}  // namespace kw
