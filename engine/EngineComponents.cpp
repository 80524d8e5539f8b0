#include "engine/EngineComponents.h"

#include "engine/audio/AudioComponents.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"

namespace kw {

void RegisterEngineComponents(ComponentRegistry& registry) {
  RegisterPhysicsComponents(registry);
  RegisterNavComponents(registry);
  RegisterAudioComponents(registry);
}

void AddEngineSystems(World& world) {
  PhysicsWorld::Of(world);
  NavigationSystem::Of(world);
}

}  // namespace kw
