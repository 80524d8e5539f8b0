#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/text/TextStyle.h"

namespace kw {

template <class T>
class TypeBuilder;

// A text label inside its element's rectangle: UTF-8 with rich-text tags (<color>, <size>,
// <b>, <br>), the font size in canvas units, aligned in the rectangle and, with wrap on,
// broken to its width. Not a raycast target unless asked.
//
// The text is kept as the game writes it (in Chinese) and shown in the current language
// (kw::Tr), so a switch of language shows at once. A text being revealed letter by letter
// keeps the whole text and how much of it is out; the shown language reveals the same share
// of its own translation.
class UiText : public Component {
 public:
  static void Reflect(TypeBuilder<UiText>& t);

  // The text as written, as far as it is revealed.
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // Only the first `visibleChars` visible characters of `fullText` are out (RevealRichText).
  void SetText(std::string fullText, std::size_t visibleChars);
  // A text put together from a pattern written in Chinese ("按 {0} 拾取") and its pieces: the
  // pattern and each piece are shown in the current language (a piece the table lacks, such
  // as a key name, as it is), so the label follows a switch of language; text() is the text
  // as written, in Chinese.
  void SetTextFormat(std::string pattern, std::vector<std::string> args);
  // Takes over what another label shows, revealed as far as it is.
  void CopyTextOf(const UiText& other);
  // The whole text as written, also while it is being revealed.
  const std::string& fullText() const { return revealing_ ? fullText_ : text_; }
  // What the player sees: the text in the current language, revealed as far as it is.
  std::string shownText() const;

  float fontSize = 32;
  Color color{1};
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  bool wrap = true;
  bool richText = true;
  bool raycastTarget = false;

 private:
  std::string text_;
  std::string fullText_;
  std::size_t visibleChars_ = 0;  // of fullText_, counted as written
  bool revealing_ = false;
  std::vector<std::string> args_;  // of a text put together from fullText_ as a pattern
  bool formatted_ = false;
};

}  // namespace kw
