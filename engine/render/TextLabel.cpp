/*
 * Registers the label's fields by name with the component registry: text, size, color, wrapping,
 * alignment and sorting. The two alignments go by the listed names, and the private sorting fields
 * are bound directly, past their setters.
 */
#include "engine/render/TextLabel.h"

namespace kw {

void TextLabel::Reflect(TypeBuilder<TextLabel>& t) {
  t.Field("text", &TextLabel::text)
      .Field("fontSize", &TextLabel::fontSize)
      .Field("color", &TextLabel::color)
      .Field("wrapWidth", &TextLabel::wrapWidth)
      .Enum("horizontal", &TextLabel::horizontal,
            {{"Left", HorizontalAlign::Left}, {"Center", HorizontalAlign::Center}, {"Right", HorizontalAlign::Right}})
      .Enum("vertical", &TextLabel::vertical,
            {{"Top", VerticalAlign::Top}, {"Middle", VerticalAlign::Middle}, {"Bottom", VerticalAlign::Bottom}})
      .Field("sortingLayer", &TextLabel::sortingLayer_)
      .Field("sortingOrder", &TextLabel::sortingOrder_);
}

}  // namespace kw
