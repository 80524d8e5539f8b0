/*
 * Finds interface elements and the joystick in the world for scripted input; when there is nothing
 * to find, the caller learns it from an empty optional or false, not an assertion.
 */
#include "engine/automation/internal/UiDriver.h"

#include "engine/scene/World.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiQuery.h"

namespace kw {

std::optional<Vec2> ElementCentre(World& world, const SceneObject& element) {
  const std::optional<ScreenRect> rect = ScreenRectOf(world, element);
  if (!rect) return std::nullopt;
  return rect->center();
}

bool HoldJoystick(World& world, Vec2 value) {
  Joystick* joystick = world.FindObjectOfType<Joystick>();
  if (!joystick) return false;
  if (value == Vec2(0)) {
    joystick->Release();
  } else {
    joystick->Hold(value);
  }
  return true;
}

}  // namespace kw
