/*
 * Turns elapsed time into a loop number and a time within that loop, and has the derived class
 * render it. GoTo waits out the delay, calls Begin once through Start, steps over finished loops
 * and hands over to Finish at the end. User callbacks can kill the tween at almost any point, so
 * finished_ is tested again after each render.
 */
#include "engine/tween/TweenBase.h"

#include <algorithm>
#include <cmath>

namespace kw::detail {

float TweenBase::Length() const {
  const int loops = settings.loops < 0 ? 1 : settings.loops;
  return settings.delay + loopDuration_ * static_cast<float>(loops);
}

double TweenBase::played() const { return std::max(0.0, elapsed_ - settings.delay); }

bool TweenBase::Start() {
  touched_ = true;
  if (!TargetAlive()) {
    finished_ = true;
    return false;
  }
  if (!started_) {
    started_ = true;
    Begin();
  }
  return !finished_;
}

bool TweenBase::StepThrough(std::int64_t loop) {
  if (!StepsThroughLoops()) {
    loop_ = std::max(loop_, loop);
    return true;
  }
  while (loop_ < loop) {
    // Shows each loop's end before EnterLoop resets the parts; otherwise callbacks late in a
    // skipped loop would not run.
    RenderGuarded(loopDuration_, loop_);
    if (finished_) return false;
    ++loop_;
    EnterLoop();
  }
  return true;
}

void TweenBase::GoTo(double time) {
  if (finished_) return;
  touched_ = true;
  if (!TargetAlive()) {
    finished_ = true;
    return;
  }
  elapsed_ = std::max(elapsed_, time);
  if (elapsed_ < settings.delay || (!started_ && !Start())) return;

  const float duration = loopDuration_;
  const bool endless = settings.loops < 0;
  const float length = settings.delay + duration * static_cast<float>(endless ? 1 : settings.loops);  // Length()
  if (duration <= 0 || (!endless && elapsed_ >= static_cast<double>(length))) {
    Finish();
    return;
  }
  const double played = elapsed_ - settings.delay;
  // With a duration of 0.5 and 1.2 seconds played, this gives loop 2 and a loop time of 0.2; the
  // clamp below absorbs rounding.
  const auto loop = static_cast<std::int64_t>(std::floor(played / duration));
  const auto loopTime = static_cast<float>(std::clamp(played - static_cast<double>(loop) * duration,
                                                      0.0, static_cast<double>(duration)));
  if (!StepTo(loop)) return;
  RenderGuarded(loopTime, loop_);
  if (finished_) return;
  if (completeRequested_) {
    Finish();
    return;
  }
  if (settings.onUpdate) settings.onUpdate();
}

void TweenBase::Complete() {
  if (finished_) return;
  if (rendering_) {
    // Asked from a callback of this sequence's own parts: finish once they are done.
    completeRequested_ = true;
    return;
  }
  if (Start()) Finish();
}

void TweenBase::Finish() {
  completeRequested_ = false;
  const bool endless = settings.loops < 0;
  const std::int64_t last = endless ? loop_ : std::max(settings.loops, 1) - 1;
  if (!StepTo(last)) return;
  // Completing early also moves the clock to the end, so played() then covers all loops.
  if (!endless) elapsed_ = std::max(elapsed_, static_cast<double>(Length()));
  RenderGuarded(loopDuration_, loop_);
  if (finished_) return;
  if (settings.onUpdate) settings.onUpdate();
  if (finished_) return;
  // Set before onComplete runs, so a Complete or GoTo called from that action returns at once.
  finished_ = true;
  if (settings.onComplete) settings.onComplete();
}

// started_ stays set, so Begin does not run again and the next loop reuses the recorded start
// values. For a nested sequence, EnterLoop passes the rewind on to its parts.
void TweenBase::Rewind() {
  elapsed_ = 0;
  loop_ = 0;
  finished_ = false;
  completeRequested_ = false;
  EnterLoop();
}

}  // namespace kw::detail
