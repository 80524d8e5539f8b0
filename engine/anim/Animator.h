#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

namespace kw {

template <class T>
class TypeBuilder;

// An animation state machine on a scene object: named parameters chosen by the game, and a
// controller (a JSON resource) whose states play sprite clips and whose transitions test the
// parameters. Clips can call operations that behaviours registered by name (animation events).
// It steps after every frame's updates, on game time, so parameters written in this frame's
// Update count in this frame. Parameter and playback state survive disabling.
class Animator : public Behaviour {
 public:
  // Resource path of the controller, e.g. "Animation/Player/body".
  std::string controller;

  static void Reflect(TypeBuilder<Animator>& t);

  // Parameters the controller declares. Reading an unknown name (or one of another type)
  // gives false / 0; setting one does nothing.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  // Stays set until a transition that tests it is taken.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Makes `call` the operation that animation events named `name` run, for as long as
  // `receiver` exists. Several receivers of one name run in the order they registered.
  void RegisterAnimationEvent(std::string name, Component& receiver, std::function<void()> call);

  // Switches to another controller and starts it from its first state with default values.
  void SetController(std::string path);
  // Jumps to the start of the named state (unknown names do nothing).
  void Play(std::string_view state);

  // False while the controller is missing or bad; the animator then does nothing.
  bool hasController() const;
  // Empty until the first step.
  std::string_view currentState() const;
  bool IsInState(std::string_view state) const { return currentState() == state; }
  // Seconds played in the current state, and as passes of its clip.
  double stateTime() const { return time_; }
  double normalizedTime() const;
  // The frame shown (also given to the object's SpriteRenderer); empty until the first step.
  const std::string& currentSprite() const { return frame_.sprite; }
  int currentSpriteFrame() const { return frame_.index; }

  // One step of `seconds` game time: a transition (at most one), then playback and events.
  void Advance(float seconds);

  void LateUpdate() override;

 private:
  struct Receiver {
    std::string name;
    Handle<Component> owner;
    std::function<void()> call;
  };

  // The controller is loaded on first use: a parent's enabling step may set parameters
  // before this component's own creation step ran.
  const AnimatorController* Loaded() const;
  int Parameter(std::string_view name, AnimatorParameterType type) const;
  void Set(std::string_view name, AnimatorParameterType type, double value);
  double Get(std::string_view name, AnimatorParameterType type) const;
  const AnimatorTransition* ChooseTransition() const;
  bool Holds(const AnimatorTransition& transition) const;
  void Enter(int state);
  void PlayFrames();
  void Fire(const AnimationEvent& event, const AnimationClip& clip);
  void Show(const AnimationFrame& frame);
  std::string Where() const;

  mutable bool loadTried_ = false;
  mutable std::shared_ptr<const AnimatorController> controller_;
  mutable std::vector<double> values_;
  int state_ = -1;
  double time_ = 0;
  std::int64_t lastFrame_ = -1;  // frames reached since the state was entered, minus one
  std::uint64_t entries_ = 0;    // counts state changes, so events notice one
  AnimationFrame frame_;
  std::vector<Receiver> receivers_;
  std::set<std::string, std::less<>> unheard_;  // event names already reported without receiver
};

}  // namespace kw
