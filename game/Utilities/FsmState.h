#pragma once

class BlackBoard;
class FsmManager;

namespace kw {
class SceneObject;
}

// One named state of an entity's state machine. Each operation does nothing here; a state
// overrides those it needs. Only the machine calls them: OnInit once when the state is added,
// OnEnter and OnExit on changes, OnCheck then OnUpdate every frame, OnFixedUpdate every
// physics step.
class FsmState {
 public:
  explicit FsmState(BlackBoard* blackBoard) : blackBoard(blackBoard) {}
  virtual ~FsmState() = default;
  FsmState(const FsmState&) = delete;
  FsmState& operator=(const FsmState&) = delete;

  virtual void OnInit() {}
  virtual void OnEnter() {}
  virtual void OnUpdate() {}
  virtual void OnFixedUpdate() {}
  // Decides on transitions (calls fsmManager->ChangeState).
  virtual void OnCheck() {}
  virtual void OnExit() {}

  // Set when the state is added to a machine.
  FsmManager* fsmManager = nullptr;
  BlackBoard* blackBoard = nullptr;
  // The scene object that carries the machine; set when the state is added.
  kw::SceneObject* currentGameObject = nullptr;
};
