#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace kw {

class Collider;
struct Collision;
struct PointerEvent;
class DebugOverlay;

// The steps the world calls on its behaviours in passes (every physics step, every frame)
// and the contact notifications. A behaviour whose class has no code of its own for a pass is
// left out of it.
enum class BehaviourStep : std::uint8_t {
  FixedUpdate,
  Update,
  LateUpdate,
  TriggerEnter,
  TriggerStay,
  TriggerExit,
  CollisionEnter,
};
using BehaviourSteps = std::uint8_t;
constexpr BehaviourSteps StepBit(BehaviourStep step) {
  return static_cast<BehaviourSteps>(1u << static_cast<unsigned>(step));
}
inline constexpr BehaviourSteps kEveryStep = 0x7f;

template <class T>
constexpr BehaviourSteps OwnStepsOf();

// A component with frame steps. The world calls them in this order every frame:
// Start (once, before the first frame step), FixedUpdate (every physics step),
// Update, LateUpdate (after every frame's updates).
class Behaviour : public Component {
 public:
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}

  // Contacts, delivered after the physics step to the collider's object and its body's object.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  virtual void OnDebugOverlay(DebugOverlay& /*overlay*/) {}

  // Interface elements under a pointer.
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}
  // Interface elements: the screen changed and the layout moved this element's anchors by
  // `shift` canvas units (its transform has moved already). Positions kept from before move along.
  virtual void OnLayoutMoved(Vec2 /*shift*/) {}

  // Timed routines owned by this behaviour's scene object. Starting runs the routine up to
  // its first wait; on an inactive object nothing runs and the result is empty.
  RoutineId StartRoutine(Routine routine);
  RoutineId StartRoutine(const std::string& name);
  void StopRoutine(RoutineId id);
  void StopRoutine(const std::string& name);
  void StopAllRoutines();

  bool started() const { return started_; }
  // Whether this behaviour's class overrides the step. Behaviours made where their class is
  // known (by the component registry, by AddComponent<T>) know it; any other one counts as
  // overriding every step.
  bool HasOwn(BehaviourStep step) const { return (ownSteps_ & StepBit(step)) != 0; }

 protected:
  // Makes a routine startable by name.
  void RegisterRoutine(std::string name, std::function<Routine()> make);

 private:
  friend class World;
  friend class SceneObject;
  friend class ComponentRegistry;
  static constexpr std::size_t kPasses = 3;  // FixedUpdate, Update, LateUpdate
  static constexpr std::size_t kNotInPass = static_cast<std::size_t>(-1);

  // Made by code that knows its class T.
  template <class T>
  static std::unique_ptr<T> Known(std::unique_ptr<T> made) {
    made->ownSteps_ = OwnStepsOf<T>();
    return made;
  }

  bool started_ = false;
  bool startQueued_ = false;
  BehaviourSteps ownSteps_ = kEveryStep;
  std::size_t passIndex_[kPasses] = {kNotInPass, kNotInPass, kNotInPass};  // places in the world's passes
  std::unordered_map<std::string, std::function<Routine()>> namedRoutines_;
};

namespace detail {
// A step T does not override is Behaviour's own member: &T::Update is then a pointer to a
// member of Behaviour. One that cannot be named from here (private, overloaded) counts as T's.
template <class T>
concept InheritsFixedUpdate = requires {
  requires std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
};
template <class T>
concept InheritsUpdate = requires {
  requires std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
};
template <class T>
concept InheritsLateUpdate = requires {
  requires std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
};
template <class T>
concept InheritsTriggerEnter = requires {
  requires std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>;
};
template <class T>
concept InheritsTriggerStay = requires {
  requires std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider&)>;
};
template <class T>
concept InheritsTriggerExit = requires {
  requires std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>;
};
template <class T>
concept InheritsCollisionEnter = requires {
  requires std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(const Collision&)>;
};
}  // namespace detail

// The steps class T (a Behaviour) overrides.
template <class T>
constexpr BehaviourSteps OwnStepsOf() {
  static_assert(std::is_base_of_v<Behaviour, T>);
  using S = BehaviourStep;
  BehaviourSteps steps = 0;
  if (!detail::InheritsFixedUpdate<T>) steps |= StepBit(S::FixedUpdate);
  if (!detail::InheritsUpdate<T>) steps |= StepBit(S::Update);
  if (!detail::InheritsLateUpdate<T>) steps |= StepBit(S::LateUpdate);
  if (!detail::InheritsTriggerEnter<T>) steps |= StepBit(S::TriggerEnter);
  if (!detail::InheritsTriggerStay<T>) steps |= StepBit(S::TriggerStay);
  if (!detail::InheritsTriggerExit<T>) steps |= StepBit(S::TriggerExit);
  if (!detail::InheritsCollisionEnter<T>) steps |= StepBit(S::CollisionEnter);
  return steps;
}

}  // namespace kw
