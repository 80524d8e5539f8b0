/*
 * Runs coroutines on game time. Start puts one in entries_ and resumes it at once; Resume runs it
 * to its next wait, and Schedule turns that wait into a deadline or a frame mark that Tick
 * compares with its clock. A routine that finishes or is stopped goes through Retire, which marks
 * the entry and destroys the coroutine, while the entry itself stays until Compact at the end of a
 * tick.
 */
#include "engine/routine/RoutineRunner.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace kw {

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrown to learn its type. As nothing leaves this function, the coroutine goes on to its
    // final suspend and Resume sees it as done.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("timed routine failed: ") + e.what());
  } catch (...) {
    Log::Error("timed routine failed");
  }
}

RoutineRunner::~RoutineRunner() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
}

RoutineId RoutineRunner::Start(SceneObject& owner, Behaviour* starter, Routine routine, std::string name) {
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  if (!owner.activeInHierarchy() || owner.destroyed()) {
    handle.destroy();
    return 0;
  }
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->handle = handle;
  entry->owner = &owner;
  entry->ownerHandle = Handle<SceneObject>(owner);
  entry->starter = Handle<Behaviour>(starter);
  entry->starterKey = starter;
  entry->name = std::move(name);
  // The entry is on the heap, so this reference stays valid when the routine starts others and
  // entries_ grows.
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  ++owner.routineCount_;
  const RoutineId id = e.id;
  if (!Resume(e)) Retire(e);
  return id;
}

bool RoutineRunner::Resume(Entry& e) {
  // A routine can start another, which nests Resume, so the outer one is put back afterwards.
  Entry* outer = running_;
  running_ = &e;
  e.handle.resume();
  running_ = outer;
  if (e.stopped || e.handle.done()) return false;
  Schedule(e);
  return true;
}

void RoutineRunner::Schedule(Entry& e) {
  const auto& promise = e.handle.promise();
  if (promise.wait == Routine::promise_type::Wait::Seconds) {
    // A float of n seconds is off by up to one part in 2^24: the deadline gives that back.
    const double seconds = promise.seconds;
    // A wait of 0.1f from time 0 is really 0.1000000015 s; less 0.000001012 the deadline falls
    // just under 0.1, so a frame at 0.1 resumes it.
    e.resumeAt = now_ + seconds - (1e-6 + std::abs(seconds) * 1.2e-7);
  } else {
    e.resumeAt = now_;
  }
  e.resumeAfterFrame = frame_;
}

void RoutineRunner::Retire(Entry& e) {
  // A routine that stops itself comes here twice: first it is only marked, then, when Resume has
  // returned false, destroyed. The owner's count falls only the first time.
  if (!e.stopped) {
    e.stopped = true;
    dirty_ = true;
    if (e.ownerHandle) --e.owner->routineCount_;
  }
  // A routine that stops itself is destroyed once it has suspended.
  if (e.handle && running_ != &e) {
    e.handle.destroy();
    e.handle = {};
  }
}

void RoutineRunner::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e->id == id && !e->stopped) return Retire(*e);
}

void RoutineRunner::StopByName(const Behaviour* starter, const std::string& name) {
  // Ids are gathered first, because Stop destroys coroutines and the destructors of their locals
  // may change entries_ during the walk.
  std::vector<RoutineId> ids;
  for (auto& e : entries_)
    if (!e->stopped && e->starterKey == starter && e->name == name) ids.push_back(e->id);
  for (RoutineId id : ids) Stop(id);
}

void RoutineRunner::StopStartedBy(const Behaviour* starter) {
  std::vector<RoutineId> ids;
  for (auto& e : entries_)
    if (!e->stopped && e->starterKey == starter) ids.push_back(e->id);
  for (RoutineId id : ids) Stop(id);
}

void RoutineRunner::StopOwnedBy(const SceneObject* owner) {
  if (owner->routineCount_ == 0) return;
  std::vector<RoutineId> ids;
  for (auto& e : entries_)
    if (!e->stopped && e->owner == owner) ids.push_back(e->id);
  for (RoutineId id : ids) Stop(id);
}

bool RoutineRunner::IsRunning(RoutineId id) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [id](const auto& e) { return e->id == id && !e->stopped; });
}

std::size_t RoutineRunner::count() const {
  return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; });
}

void RoutineRunner::Tick(double gameTime, std::uint64_t frame) {
  SetClock(gameTime, frame);
  // Routines started during this tick lie past n and wait for a later one. An index, unlike an
  // iterator, survives entries_ reallocating.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.stopped) continue;
    if (!e.ownerHandle || (e.starterKey && !e.starter)) {
      Retire(e);
      continue;
    }
    const auto wait = e.handle.promise().wait;
    const bool due = wait == Routine::promise_type::Wait::Seconds ? gameTime >= e.resumeAt
                                                                  : frame > e.resumeAfterFrame;
    if (!due) continue;
    if (!Resume(e)) Retire(e);
  }
  Compact();
}

void RoutineRunner::Compact() {
  if (!dirty_ || running_) return;
  std::erase_if(entries_, [](const auto& e) { return e->stopped && !e->handle; });
  dirty_ = false;
}

}  // namespace kw
