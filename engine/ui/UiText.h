#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/text/TextStyle.h"

namespace kw {

template <class T>
class TypeBuilder;

// A text label inside its element's rectangle: UTF-8 with rich-text tags (<color>, <size>,
// <b>, <br>), the font size in canvas units, aligned in the rectangle and, with wrap on,
// broken to its width. Not a raycast target unless asked.
class UiText : public Component {
 public:
  static void Reflect(TypeBuilder<UiText>& t);

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  float fontSize = 32;
  Color color{1};
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  bool wrap = true;
  bool richText = true;
  bool raycastTarget = false;

 private:
  std::string text_;
};

}  // namespace kw
