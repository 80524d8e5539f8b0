#include "engine/ui/UiQuery.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiLayout.h"

namespace kw {

std::optional<ScreenRect> ScreenRectOf(World& world, const SceneObject& element) {
  // Placing writes the transform's position back, so it needs the object itself.
  auto place = PlaceElement(world, const_cast<SceneObject&>(element));
  if (!place) return std::nullopt;
  return ScreenBounds(*place);
}

}  // namespace kw
