#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace kw {

// How a tween plays its second and later loops: from the start again, back and forth, or
// each loop continuing from where the previous one ended.
enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {

struct TweenSettings {
  Ease ease = kDefaultEase;
  float delay = 0;
  int loops = 1;  // -1: without end
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool unscaled = false;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;
};

// The timeline shared by value tweens and sequences: a delay, then loops of one duration.
// Time only moves forward. Users reach it through TweenHandle; a TweenRunner or a sequence
// drives it.
class TweenBase {
 public:
  explicit TweenBase(Handle<Object> target) : target_(std::move(target)) {}
  virtual ~TweenBase() = default;
  TweenBase(const TweenBase&) = delete;
  TweenBase& operator=(const TweenBase&) = delete;

  TweenSettings settings;
  bool paused = false;

  // Length of one loop.
  float LoopDuration() const { return loopDuration_; }
  // Delay plus every loop; a tween looping without end counts one loop.
  float Length() const;

  void Advance(double seconds) { GoTo(elapsed_ + seconds); }
  // Plays up to `time` seconds after this tween was first played, its delay included.
  void GoTo(double time);
  // Jumps to the end of the last loop (of the current loop when looping without end) and
  // runs the completion action. A tween whose target is gone just stops.
  void Complete();
  // Stops at once; nothing more runs.
  void Kill() { finished_ = true; }
  // Back to before its first play for another loop of the sequence that drives it. The start
  // values recorded when it first played are kept.
  void Rewind();

  bool finished() const { return finished_; }
  // Ticked or completed at least once: too late to put it into a sequence.
  bool touched() const { return touched_; }
  bool TargetAlive() const { return static_cast<bool>(target_); }
  const Handle<Object>& target() const { return target_; }
  // Seconds played after the delay, over all loops.
  double played() const;

  // The sequence that drives this tween, or nullptr for one the runner drives.
  TweenBase* parent = nullptr;

 protected:
  // Set by the kind of tween: the length of one loop.
  float loopDuration_ = 0;

  // Records start values; runs once, when the delay is over.
  virtual void Begin() {}
  // Shows the state at `loopTime` (0 to LoopDuration()) of loop number `loop`.
  virtual void Render(float loopTime, std::int64_t loop) = 0;
  // A sequence must pass through the end of every loop (its callbacks run); a value tween
  // may skip to the loop it lands in.
  virtual bool StepsThroughLoops() const { return false; }
  virtual void EnterLoop() {}

 private:
  bool Start();
  void RenderGuarded(float loopTime, std::int64_t loop) {
    rendering_ = true;
    Render(loopTime, loop);
    rendering_ = false;
  }
  // Passes the end of every loop up to `loop`; false when a callback stopped it meanwhile.
  bool StepTo(std::int64_t loop) { return loop <= loop_ || StepThrough(loop); }
  bool StepThrough(std::int64_t loop);
  void Finish();

  Handle<Object> target_;
  double elapsed_ = 0;
  std::int64_t loop_ = 0;
  bool started_ = false;
  bool touched_ = false;
  bool finished_ = false;
  bool rendering_ = false;
  bool completeRequested_ = false;
};

}  // namespace detail
}  // namespace kw
