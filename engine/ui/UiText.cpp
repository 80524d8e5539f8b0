/*
 * Lists the label's fields by name for the type builder, with the alignments spelled as named
 * values.
 */
#include "engine/ui/UiText.h"

#include "engine/data/ComponentRegistry.h"

namespace kw {

void UiText::Reflect(TypeBuilder<UiText>& t) {
  // The private string is registered as well, under its name without the underscore; Reflect can
  // reach it as a member.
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
