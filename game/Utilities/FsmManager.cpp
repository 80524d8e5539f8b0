/*
 * Owns the named states, binds each to this machine as it is added, and forwards the frame and
 * physics callbacks to the current one.
 */
#include "game/Utilities/FsmManager.h"

#include "engine/core/Log.h"

void FsmManager::AddState(const std::string& stateName, std::unique_ptr<FsmState> state) {
  if (!state) return;
  FsmState& added = *state;
  // try_emplace leaves its argument unmoved when the key exists, so a refused state can still be
  // stored below and the reference stays valid.
  if (!_fsmStates.try_emplace(stateName, std::move(state)).second) {
    kw::Log::Error("stateName : " + stateName + " 添加失败");
    _refusedStates.push_back(std::move(state));
  }
  added.fsmManager = this;
  added.currentGameObject = &gameObject();
  added.OnInit();
}

void FsmManager::ChangeState(const std::string& stateName) {
  if (stateName == _currentState) return;
  auto next = _fsmStates.find(stateName);
  if (next == _fsmStates.end()) return;
  FsmState& entered = *next->second;
  if (FsmState* current = Current()) current->OnExit();
  entered.OnEnter();
  _currentState = stateName;
  _current = &entered;
}

void FsmManager::Update() {
  if (FsmState* checked = Current()) checked->OnCheck();
  // Fetched again because OnCheck may have changed the state.
  if (FsmState* current = Current()) current->OnUpdate();
}

void FsmManager::FixedUpdate() {
  if (FsmState* current = Current()) current->OnFixedUpdate();
}
