#include "game/ObserverManager.h"

EventFormError::EventFormError(const std::string& eventName)
    : std::logic_error("event \"" + eventName + "\" is used in another form than its first listener's") {}

std::unique_ptr<ObserverManager> ObserverManager::_instance;

ObserverManager& ObserverManager::instance() {
  if (!_instance) _instance.reset(new ObserverManager());
  return *_instance;
}
