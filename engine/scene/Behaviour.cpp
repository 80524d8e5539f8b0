/*
 * Passes routine calls to the world's runner, with this behaviour as starter and its object as
 * owner. Stopping by name or stopping all reaches only what this behaviour started.
 */
#include "engine/scene/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace kw {

RoutineId Behaviour::StartRoutine(Routine routine) {
  return world().routines().Start(gameObject(), this, std::move(routine));
}

RoutineId Behaviour::StartRoutine(const std::string& name) {
  auto it = namedRoutines_.find(name);
  if (it == namedRoutines_.end()) {
    Log::Error("no timed routine named \"" + name + "\" on " + transform().PathFromRoot());
    return 0;
  }
  // Each start makes a new coroutine, so one name can run several times at once; StopRoutine(name)
  // ends them all.
  return world().routines().Start(gameObject(), this, it->second(), name);
}

void Behaviour::StopRoutine(RoutineId id) { world().routines().Stop(id); }
void Behaviour::StopRoutine(const std::string& name) { world().routines().StopByName(this, name); }
void Behaviour::StopAllRoutines() { world().routines().StopStartedBy(this); }

void Behaviour::RegisterRoutine(std::string name, std::function<Routine()> make) {
  namedRoutines_[std::move(name)] = std::move(make);
}

}  // namespace kw
