#include "game/ObserverManager.h"

#include "engine/core/Assert.h"
#include "engine/scene/World.h"

EventFormError::EventFormError(const std::string& eventName)
    : std::logic_error("event \"" + eventName + "\" is used in another form than its first listener's") {}

ObserverManager& ObserverManager::instance() {
  kw::World* live = kw::World::live();
  KW_ASSERT(live, "ObserverManager::instance() with no world alive");
  return Of(*live);
}

ObserverManager& ObserverManager::Of(kw::World& world) {
  if (auto* bus = world.GetSystem<ObserverManager>()) return *bus;
  return world.AddSystem<ObserverManager>();
}
