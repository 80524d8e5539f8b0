#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenBase.h"

namespace kw {

namespace detail {
class SequenceTween;
}

// A user's hold on a tween or a sequence. Cheap to copy; does not keep the tween alive.
// Once the tween has finished (completed, killed, or its target gone) every call is a no-op.
// A tween put into a sequence is driven by that sequence: Pause, Play, Kill and Complete on
// it are ignored (act on the sequence instead).
//
// Settings (SetEase ... OnUpdate) are meant to be chained right after creation; a tween takes
// them into account from its next tick. SetRelative and a sequence's layout are fixed once
// the tween starts playing.
class TweenHandle {
 public:
  TweenHandle() = default;

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(float seconds);
  // count: number of plays, -1 without end.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  // The end value is an offset from the start value.
  TweenHandle& SetRelative(bool relative = true);
  // Runs on real time, not on game time.
  TweenHandle& SetUpdateUnscaled(bool unscaled = true);
  // Runs once, when the tween reaches its end (never when killed or its target is gone).
  TweenHandle& OnComplete(std::function<void()> action);
  // Runs every time the tween has set a new value.
  TweenHandle& OnUpdate(std::function<void()> action);

  void Pause() const;
  void Play() const;
  // With complete = true, the same as Complete().
  void Kill(bool complete = false) const;
  // Jumps to the end (of the last loop; of the current loop when looping without end) and
  // runs the completion action. A sequence runs the parts and callbacks still ahead in its
  // current loop on the way.
  void Complete() const;

  // Not finished yet (it may be waiting for its delay, paused or playing).
  bool IsActive() const;
  bool IsPlaying() const;
  // Seconds played after the delay, over all loops; 0 once the runner has let it go.
  float elapsed() const;
  // Seconds of one loop; 0 once the runner has let it go.
  float duration() const;

 protected:
  friend class TweenRunner;
  friend class SequenceHandle;

  explicit TweenHandle(const std::shared_ptr<detail::TweenBase>& tween) : tween_(tween) {}
  // The tween if it is still there.
  std::shared_ptr<detail::TweenBase> Lock() const;
  // The tween if it is still active and driven by the runner.
  std::shared_ptr<detail::TweenBase> Controllable() const;

  std::weak_ptr<detail::TweenBase> tween_;
};

// A user's hold on a sequence; builds its timeline. Parts can be added until the sequence's
// first tick; tweens added must not have been ticked yet, nor belong to another sequence
// (otherwise a warning is logged, nothing is added and the tween plays on its own).
class SequenceHandle : public TweenHandle {
 public:
  SequenceHandle() = default;

  // At the end of the timeline so far.
  SequenceHandle& Append(const TweenHandle& tween);
  // At the start of the tween added last, so both begin together.
  SequenceHandle& Join(const TweenHandle& tween);
  // At `time` seconds from the start of the sequence.
  SequenceHandle& Insert(float time, const TweenHandle& tween);
  SequenceHandle& AppendInterval(float seconds);
  SequenceHandle& AppendCallback(std::function<void()> action);
  SequenceHandle& InsertCallback(float time, std::function<void()> action);

  SequenceHandle& SetDelay(float seconds);
  // count: number of plays, -1 without end. Every loop restarts the parts from the start
  // values they recorded on the first loop.
  SequenceHandle& SetLoops(int count);
  SequenceHandle& SetUpdateUnscaled(bool unscaled = true);
  SequenceHandle& OnComplete(std::function<void()> action);
  SequenceHandle& OnUpdate(std::function<void()> action);
  // A sequence's time runs evenly; its parts ease themselves.
  SequenceHandle& SetEase(Ease) = delete;
  SequenceHandle& SetRelative(bool) = delete;

 private:
  friend class TweenRunner;

  explicit SequenceHandle(const std::shared_ptr<detail::SequenceTween>& sequence);
  std::shared_ptr<detail::SequenceTween> Sequence() const;
};

}  // namespace kw
