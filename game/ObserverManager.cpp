/*
 * Holds the non-template parts of the event bus: the error text and the lookups by live or given
 * world.
 */
#include "game/ObserverManager.h"

#include "engine/scene/WorldService.h"

EventFormError::EventFormError(const std::string& eventName)
    : std::logic_error("event \"" + eventName + "\" is used in another form than its first listener's") {}

ObserverManager& ObserverManager::instance() { return kw::LiveServiceOf<ObserverManager>(); }

ObserverManager& ObserverManager::Of(kw::World& world) { return kw::ServiceOf<ObserverManager>(world); }
