/*
 * Keeps a label's text in one of three states, plain, partly revealed or filled from a pattern,
 * and translates it on each shownText call. The setters switch state and never leave revealing_
 * and formatted_ both on. fullText_ holds the whole text in the revealed state and the pattern in
 * the formatted one.
 */
#include "engine/ui/UiText.h"

#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/text/Language.h"
#include "engine/tween/RichTextReveal.h"

namespace kw {

void UiText::SetText(std::string text) {
  text_ = std::move(text);
  revealing_ = false;
  formatted_ = false;
  fullText_.clear();
  args_.clear();
}

void UiText::SetTextFormat(std::string pattern, std::vector<std::string> args) {
  // Filled before the moves below, which take the contents of pattern and args.
  text_ = FillPlaceholders(pattern, args);
  fullText_ = std::move(pattern);
  args_ = std::move(args);
  revealing_ = false;
  formatted_ = true;
}

void UiText::SetText(std::string fullText, std::size_t visibleChars) {
  const std::size_t count = CountVisibleChars(fullText);
  // A complete reveal becomes plain text, so while revealing_ is on the full text has at least one
  // visible character and shownText never divides by zero.
  if (visibleChars >= count) return SetText(std::move(fullText));
  text_ = RevealRichText(fullText, visibleChars);
  fullText_ = std::move(fullText);
  visibleChars_ = visibleChars;
  revealing_ = true;
  formatted_ = false;
  args_.clear();
}

// Copies the text state only; font size, colour and alignment stay this label's own.
void UiText::CopyTextOf(const UiText& other) {
  text_ = other.text_;
  fullText_ = other.fullText_;
  visibleChars_ = other.visibleChars_;
  revealing_ = other.revealing_;
  args_ = other.args_;
  formatted_ = other.formatted_;
}

std::string UiText::shownText() const {
  if (formatted_) {
    std::vector<std::string> pieces;
    pieces.reserve(args_.size());
    for (const std::string& arg : args_) pieces.push_back(Tr(arg));
    return FillPlaceholders(Tr(fullText_), pieces);
  }
  if (!revealing_) return Tr(text_);
  const std::string shown = Tr(fullText_);
  if (shown == fullText_) return text_;  // not translated: the cut as written
  // The same share of the translation as of the text as written.
  const double share = static_cast<double>(visibleChars_) / static_cast<double>(CountVisibleChars(fullText_));
  // With 5 of 10 characters out and a translation of 25, 0.5 * 25 = 12.5 gives 12. Rounding down
  // keeps the translation from appearing complete early.
  const auto chars = static_cast<std::size_t>(std::floor(share * static_cast<double>(CountVisibleChars(shown))));
  return RevealRichText(shown, chars);
}

void UiText::Reflect(TypeBuilder<UiText>& t) {
  // Only text_ is registered, not the reveal or pattern state.
  t.Field("text", &UiText::text_)
      .Field("fontSize", &UiText::fontSize)
      .Field("color", &UiText::color)
      .Enum("horizontal", &UiText::horizontal,
            {{"Left", HorizontalAlign::Left}, {"Center", HorizontalAlign::Center}, {"Right", HorizontalAlign::Right}})
      .Enum("vertical", &UiText::vertical,
            {{"Top", VerticalAlign::Top}, {"Middle", VerticalAlign::Middle}, {"Bottom", VerticalAlign::Bottom}})
      .Field("wrap", &UiText::wrap)
      .Field("richText", &UiText::richText)
      .Field("raycastTarget", &UiText::raycastTarget);
}

}  // namespace kw
