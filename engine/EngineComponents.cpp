/*
 * Gathers the engine's modules into two setup calls: one passes a component registry to each
 * module in turn, the other creates a world's systems in a fixed order.
 */
#include "engine/EngineComponents.h"

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/dialogue/DialogueComponents.h"
#include "engine/input/InputSystem.h"
#include "engine/map/TiledMapLoader.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"

namespace kw {

void RegisterEngineComponents(ComponentRegistry& registry) {
  RegisterPhysicsComponents(registry);
  RegisterNavComponents(registry);
  RegisterAudioComponents(registry);
  RegisterRenderComponents(registry);
  RegisterAnimComponents(registry);
  RegisterUiComponents(registry);
  RegisterDialogueComponents(registry);
  RegisterMapComponents(registry);
}

// Asking for a system with Of is enough to create it, so the results are dropped. The order of
// these lines is the order of creation and must be kept.
void AddEngineSystems(World& world) {
  InputSystem::Of(world);
  UiSystem::Of(world);
  PhysicsWorld::Of(world);
  NavigationSystem::Of(world);
  AudioSystem::Of(world);
}

}  // namespace kw
