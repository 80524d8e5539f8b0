#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace kw {

class Collider;
struct Collision;
struct PointerEvent;
class DebugOverlay;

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
  virtual void OnTriggerStay(Collider& /*other*/) { hearsStays_ = false; }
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
  // False once the step above ran as it stands: this behaviour does not listen to stays,
  // which come every physics step, and is not told them again.
  bool hearsStays() const { return hearsStays_; }

 protected:
  // Makes a routine startable by name.
  void RegisterRoutine(std::string name, std::function<Routine()> make);

 private:
  friend class World;
  bool started_ = false;
  bool startQueued_ = false;
  bool hearsStays_ = true;
  std::size_t liveIndex_ = static_cast<std::size_t>(-1);
  std::unordered_map<std::string, std::function<Routine()>> namedRoutines_;
};

}  // namespace kw
