/*
 * Finds or adds a world's input system and advances its state with the world's frame count.
 */
#include "engine/input/InputSystem.h"

#include "engine/scene/World.h"

namespace kw {

InputSystem& InputSystem::Of(World& world) {
  if (auto* input = world.GetSystem<InputSystem>()) return *input;
  return world.AddSystem<InputSystem>();
}

void InputSystem::BeginFrame(World& world) { AdvanceFrame(world.time().frameCount); }

}  // namespace kw
