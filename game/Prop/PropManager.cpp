/*
 * Sets the player's force factor to 1.3 when the event arrives, waits in a routine and then sets
 * it back to 1.
 */
#include "game/Prop/PropManager.h"

#include "engine/scene/World.h"
#include "game/ObserverManager.h"
#include "game/Player/PlayerController.h"

namespace {
constexpr float kSpeedUpMulti = 1.3f;
constexpr float kSpeedUpSeconds = 10;
}  // namespace

void PropManager::Awake() {
  ObserverManager::instance().AddEventListener("PlayerSpeedUpFor10Sec", this, &PropManager::PlayerSpeedUp);
  if (kw::SceneObject* player = world().FindWithTag("Player"))
    _player = player->GetComponent<PlayerController>();
}

void PropManager::PlayerSpeedUp() { StartRoutine(PlayerSpeedUpInternal()); }

kw::Routine PropManager::PlayerSpeedUpInternal() {
  if (_player) _player->moveSpeedMulti = kSpeedUpMulti;
  co_await kw::WaitSeconds{kSpeedUpSeconds};
  // The player can be gone after the wait, so the handle is tested anew.
  if (_player) _player->moveSpeedMulti = 1;
}
