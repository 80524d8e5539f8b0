#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/Utilities/FsmState.h"

// Holds an entity's named states and runs the current one: every frame its OnCheck and then
// the OnUpdate of whichever state is current after the check; every physics step its
// OnFixedUpdate. Does nothing until the first successful ChangeState.
class FsmManager : public kw::Behaviour {
 public:
  // Registers the state unless the name is taken (then logs an error and keeps the first);
  // either way the state is bound to this machine and its OnInit runs.
  void AddState(const std::string& stateName, std::unique_ptr<FsmState> state);
  // Exits the current state and enters the named one. Nothing happens for the current
  // name or a name never added. currentState() changes only after the new OnEnter.
  void ChangeState(const std::string& stateName);
  // Empty until the first change.
  const std::string& currentState() const { return _currentState; }

  void Update() override;
  void FixedUpdate() override;

 private:
  FsmState* Current() const { return _current; }

  std::unordered_map<std::string, std::unique_ptr<FsmState>> _fsmStates;
  // States refused for a taken name: initialised, never current, kept alive with the machine.
  std::vector<std::unique_ptr<FsmState>> _refusedStates;
  std::string _currentState;
  FsmState* _current = nullptr;  // the state named _currentState
};
