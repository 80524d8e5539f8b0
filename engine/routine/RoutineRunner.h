#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

namespace kw {

class SceneObject;
class Behaviour;

// Runs the timed routines of one world. Each routine belongs to a scene object and
// stops for good when that object is deactivated or destroyed, or when the behaviour
// that started it is destroyed.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // Runs the routine at once up to its first wait. `name` is for StopByName.
  RoutineId Start(SceneObject& owner, Behaviour* starter, Routine routine, std::string name = {});
  void Stop(RoutineId id);
  void StopByName(const Behaviour* starter, const std::string& name);
  void StopStartedBy(const Behaviour* starter);
  void StopOwnedBy(const SceneObject* owner);
  bool IsRunning(RoutineId id) const;

  // Game time and frame that new waits are measured from.
  void SetClock(double gameTime, std::uint64_t frame) {
    now_ = gameTime;
    frame_ = frame;
  }
  // Resumes every routine whose wait is over: seconds waits once the frame's game time has
  // reached their deadline (read to the precision of the float the wait was given in),
  // frame waits on any later frame.
  void Tick(double gameTime, std::uint64_t frame);
  std::size_t count() const;

 private:
  struct Entry {
    RoutineId id;
    Routine::Handle handle;
    SceneObject* owner;
    Handle<SceneObject> ownerHandle;
    Handle<Behaviour> starter;
    const Behaviour* starterKey;
    std::string name;
    double resumeAt = 0;
    std::uint64_t resumeAfterFrame = 0;
    bool stopped = false;
  };
  // Resumes one entry; returns false when it has finished or was stopped.
  bool Resume(Entry& e);
  void Schedule(Entry& e);
  void Retire(Entry& e);
  void Compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  RoutineId nextId_ = 1;
  Entry* running_ = nullptr;
  double now_ = 0;
  std::uint64_t frame_ = 0;
  bool dirty_ = false;
};

}  // namespace kw
