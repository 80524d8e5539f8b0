/*
 * Plays child tweens and callbacks along one loop by moving a cursor from edge to edge. Adding a
 * part keeps the list sorted by start and stretches the loop; Begin then turns the parts into a
 * sorted edge list, which Render steps through by way of NextEdge. EnterLoop resets the cursor and
 * the parts for another loop but keeps the edges.
 */
#include "engine/tween/SequenceTween.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"

namespace kw::detail {

bool SequenceTween::Open() const {
  if (finished() || touched()) {
    Log::Warning("tween sequence: parts can only be added before it starts playing");
    return false;
  }
  return true;
}

// A tween has one driver and one clock, so one that has a parent or has already been played is
// refused. The walk up the parents also stops a sequence from being put into its own descendant,
// which would make them own and drive each other.
bool SequenceTween::Accepts(const TweenBase& tween) const {
  if (tween.parent || tween.touched() || tween.finished()) {
    Log::Warning(
        "tween sequence: a tween that already plays, or belongs to a sequence, cannot be added");
    return false;
  }
  for (const TweenBase* s = this; s; s = s->parent) {
    if (s == &tween) {
      Log::Warning("tween sequence: a sequence cannot contain itself");
      return false;
    }
  }
  return true;
}

void SequenceTween::Place(Part part) {
  // upper_bound finds the place after equal starts, which keeps the order of adding: with starts
  // 0, 1, 2, a new part at 1 goes between 1 and 2.
  auto at = std::upper_bound(parts_.begin(), parts_.end(), part.start,
                             [](float time, const Part& p) { return time < p.start; });
  if (part.tween) {
    part.tween->parent = this;
    // Inside a sequence a tween looping without end plays one loop.
    if (part.tween->settings.loops < 0) part.tween->settings.loops = 1;
    lastTweenStart_ = part.start;
    loopDuration_ = std::max(loopDuration_, part.start + part.tween->Length());
  } else {
    loopDuration_ = std::max(loopDuration_, part.start);
  }
  parts_.insert(at, std::move(part));
}

bool SequenceTween::Insert(float time, const std::shared_ptr<TweenBase>& tween) {
  if (!tween || !Open() || !Accepts(*tween)) return false;
  Place({std::max(time, 0.0f), tween, {}});
  return true;
}

bool SequenceTween::Append(const std::shared_ptr<TweenBase>& tween) {
  return Insert(loopDuration_, tween);
}

bool SequenceTween::Join(const std::shared_ptr<TweenBase>& tween) {
  // Starts with the tween added last, which need not be the one that starts latest. Callbacks and
  // intervals don't move this time, and it is 0 before the first tween.
  return Insert(lastTweenStart_, tween);
}

bool SequenceTween::AppendInterval(float seconds) {
  if (!Open()) return false;
  // Only the loop's end moves: after a tween of 2 seconds and an interval of 1, the next Append
  // starts at 3.
  loopDuration_ += std::max(seconds, 0.0f);
  return true;
}

bool SequenceTween::InsertCallback(float time, std::function<void()> action) {
  if (!Open()) return false;
  Place({std::max(time, 0.0f), nullptr, std::move(action)});
  return true;
}

void SequenceTween::Begin() {
  edges_.clear();
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    Part& p = parts_[i];
    if (p.tween) {
      p.delay = p.tween->settings.delay;
      p.length = p.tween->Length();
    }
    // The middle edge is where a delayed tween records its start values, so the cursor has to stop
    // there too. A callback's three edges coincide.
    for (const float edge : {p.start, p.start + p.delay, p.start + p.length}) edges_.push_back({edge, i});
  }
  // In time order, equal times as they came: an insertion sort (the edges are few).
  for (std::size_t i = 1; i < edges_.size(); ++i)
    for (std::size_t j = i; j > 0 && edges_[j].time < edges_[j - 1].time; --j) std::swap(edges_[j], edges_[j - 1]);
  passed_ = 0;
}

float SequenceTween::NextEdge(float limit) {
  while (passed_ < edges_.size() && edges_[passed_].time <= cursor_) ++passed_;
  for (std::size_t i = passed_; i < edges_.size() && edges_[i].time < limit; ++i)
    if (!parts_[edges_[i].part].done) return edges_[i].time;
  return limit;
}

// Moves the cursor edge by edge, so a part that starts when another ends reads the value
// that one left, even within one long step.
void SequenceTween::Render(float loopTime, std::int64_t) {
  // Example: A runs 0 to 0.4, B 0.4 to 1, and one step goes to 1. The cursor stops at 0.4, where A
  // finishes and B begins from A's final value, then at 1, where B gets 0.6.
  while (cursor_ <= loopTime) {
    cursor_ = NextEdge(loopTime);
    for (Part& p : parts_) {
      // Checked before each part, since the part before it may have run user code that killed the
      // sequence or destroyed its target.
      if (finished() || !TargetAlive()) {
        Kill();
        return;
      }
      if (p.done || p.start > cursor_) continue;
      if (!p.tween) {
        p.done = true;
        if (p.callback) p.callback();
        continue;
      }
      const float length = p.length;
      // At the end the exact length is passed, as cursor_ - p.start could round to just below it
      // and leave the tween unfinished.
      p.tween->GoTo(cursor_ >= p.start + length ? length : cursor_ - p.start);
      p.done = p.tween->finished();
    }
    if (cursor_ >= loopTime) return;
  }
}

void SequenceTween::EnterLoop() {
  cursor_ = 0;
  passed_ = 0;
  for (Part& p : parts_) {
    p.done = false;
    if (p.tween) p.tween->Rewind();
  }
}

}  // namespace kw::detail
