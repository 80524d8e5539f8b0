#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace kw {

class World;
class SceneObject;

// The interface seen from a script: where a tap lands and the on-screen joystick.

// The centre of an element on the screen, in pixels; nothing when the object is not an
// element of an active canvas.
std::optional<Vec2> ElementCentre(World& world, const SceneObject& element);

// Holds the first active joystick at `value` ((0, 0) lets go). False when there is none.
bool HoldJoystick(World& world, Vec2 value);

}  // namespace kw
