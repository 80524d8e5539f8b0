#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenBase.h"

namespace kw::detail {

// A timeline of tweens and callbacks placed at times. Its loop lasts until the latest end of
// its parts. Parts run in time order; parts at the same time in the order they were added.
class SequenceTween final : public TweenBase {
 public:
  using TweenBase::TweenBase;

  // Parts can be added until the sequence is first ticked. False (nothing added) when the
  // sequence or the tween is not fit: see SequenceHandle.
  bool Append(const std::shared_ptr<TweenBase>& tween);
  bool Join(const std::shared_ptr<TweenBase>& tween);
  bool Insert(float time, const std::shared_ptr<TweenBase>& tween);
  bool AppendInterval(float seconds);
  bool InsertCallback(float time, std::function<void()> action);
  bool AppendCallback(std::function<void()> action) {
    return InsertCallback(loopDuration_, std::move(action));
  }

 protected:
  void Begin() override;
  void Render(float loopTime, std::int64_t loop) override;
  bool StepsThroughLoops() const override { return true; }
  void EnterLoop() override;

 private:
  struct Part {
    float start = 0;
    std::shared_ptr<TweenBase> tween;  // or a callback
    std::function<void()> callback;
    bool done = false;
    // The tween's delay and length, fixed with the layout when the sequence starts playing.
    float delay = 0;
    float length = 0;
  };

  // A start or end of a part: where a step through the loop stops.
  struct Edge {
    float time;
    std::size_t part;
  };

  bool Open() const;
  bool Accepts(const TweenBase& tween) const;
  void Place(Part part);
  // The earliest start or end of a part not done yet after the cursor, or `limit`.
  float NextEdge(float limit);

  std::vector<Part> parts_;  // sorted by start; equal starts in order of adding
  std::vector<Edge> edges_;  // every part's edges in time order, fixed when it starts playing
  std::size_t passed_ = 0;   // edges at or before the cursor
  float lastTweenStart_ = 0;
  float cursor_ = 0;
};

}  // namespace kw::detail
