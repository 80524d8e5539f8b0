#pragma once

#include "engine/core/Math.h"

namespace kw {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  float fontSize = 32;  // em size in pixels
  Color color{1, 1, 1, 1};
  float wrapWidth = 0;  // 0: lines break only at "\n" (and <br>)
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  float lineSpacing = 1;  // multiple of the font's line height
  bool richText = true;   // off: tags are drawn as written
};

}  // namespace kw
