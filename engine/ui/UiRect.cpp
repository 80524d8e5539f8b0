#include "engine/ui/UiRect.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiLayout.h"

namespace kw {

void UiRect::Reflect(TypeBuilder<UiRect>& t) {
  t.Field("anchorMin", &UiRect::anchorMin)
      .Field("anchorMax", &UiRect::anchorMax)
      .Field("pivot", &UiRect::pivot)
      .Field("anchoredPosition", &UiRect::anchoredPosition)
      .Field("sizeDelta", &UiRect::sizeDelta)
      .Field("ignoreSafeArea", &UiRect::ignoreSafeArea);
}

// Places the element at once, so code that reads its transform before the first frame sees
// where it is.
void UiRect::OnEnable() { PlaceElement(world(), gameObject()); }

}  // namespace kw
