/*
 * Owns the tweens in one list and drives them from Tick. The factory methods wrap a getter, a
 * setter and an end value in a ValueTween, or make an empty sequence, append it to the list and
 * return a weak handle. Killing or completing leaves the entry where it is; Tick removes finished
 * tweens once its loop is over, along with those that now have a parent and are advanced by it.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/RichTextReveal.h"
#include "engine/tween/SequenceTween.h"
#include "engine/tween/ValueTween.h"

namespace kw {

TweenRunner::~TweenRunner() = default;

template <class T>
TweenHandle TweenRunner::Add(std::shared_ptr<T> tween) {
  // The list holds the owning pointer and the handle only a weak one, so a caller may discard the
  // handle and the tween still plays.
  tweens_.push_back(tween);
  return TweenHandle(tweens_.back());
}

TweenHandle TweenRunner::To(Handle<Object> target, std::function<float()> get,
                            std::function<void(float)> set, float end, float duration) {
  return Add(std::make_shared<detail::ValueTween<float>>(std::move(target), std::move(get),
                                                         std::move(set), end, duration));
}

TweenHandle TweenRunner::To(Handle<Object> target, std::function<Vec2()> get,
                            std::function<void(Vec2)> set, Vec2 end, float duration) {
  return Add(std::make_shared<detail::ValueTween<Vec2>>(std::move(target), std::move(get),
                                                        std::move(set), end, duration));
}

TweenHandle TweenRunner::To(Handle<Object> target, std::function<Vec3()> get,
                            std::function<void(Vec3)> set, Vec3 end, float duration) {
  return Add(std::make_shared<detail::ValueTween<Vec3>>(std::move(target), std::move(get),
                                                        std::move(set), end, duration));
}

TweenHandle TweenRunner::To(Handle<Object> target, std::function<Color()> get,
                            std::function<void(Color)> set, Color end, float duration) {
  return Add(std::make_shared<detail::ValueTween<Color>>(std::move(target), std::move(get),
                                                         std::move(set), end, duration));
}

TweenHandle TweenRunner::RotateTo(Handle<Object> target, std::function<Vec3()> get,
                                  std::function<void(Vec3)> set, Vec3 endDegrees, float duration) {
  auto tween = std::make_shared<detail::ValueTween<Vec3>>(std::move(target), std::move(get),
                                                          std::move(set), endDegrees, duration);
  // Has to be set before the tween begins, when the end value is worked out. From 350 to 10
  // degrees the difference of -340 becomes +20, so the setter is led up to 370 rather than back to
  // 10.
  tween->TurnShortestWay();
  return Add(std::move(tween));
}

TweenHandle TweenRunner::RevealText(Handle<Object> target,
                                    std::function<void(const std::string&)> set, std::string text,
                                    float duration) {
  // Counted before the lambda below moves `text` away.
  const std::size_t count = CountVisibleChars(text);
  auto show = [set = std::move(set), text = std::move(text), count](float chars) {
    // Rounds to whole characters, so 3.6 shows 4. The clamp keeps a value outside the range, as
    // from an incremental loop, from going past the text or turning negative before the unsigned
    // cast.
    const float shown = std::clamp(std::round(chars), 0.0f, static_cast<float>(count));
    set(RevealRichText(text, static_cast<std::size_t>(shown)));
  };
  return Add(std::make_shared<detail::ValueTween<float>>(
      std::move(target), [] { return 0.0f; }, std::move(show), static_cast<float>(count),
      duration));
}

SequenceHandle TweenRunner::NewSequence(Handle<Object> owner) {
  auto sequence = std::make_shared<detail::SequenceTween>(std::move(owner));
  // Does not use Add, which would return a plain TweenHandle without the timeline calls.
  tweens_.push_back(sequence);
  return SequenceHandle(sequence);
}

std::size_t TweenRunner::KillTweensOf(const Object& target, bool complete) {
  std::size_t killed = 0;
  // Completion actions may add tweens: walk a snapshot.
  const auto snapshot = tweens_;
  for (const auto& tween : snapshot) {
    // Checked at each tween's turn, not when the snapshot is taken: a tween that an earlier
    // completion action has already finished is skipped and not counted.
    if (tween->finished() || tween->parent || !tween->target().Refers(&target)) continue;
    complete ? tween->Complete() : tween->Kill();
    ++killed;
  }
  return killed;
}

void TweenRunner::KillAll() {
  // Walks the live list, which relies on Kill running no completion action: one that added a tween
  // could reallocate the vector under the loop.
  for (const auto& tween : tweens_) tween->Kill();
}

std::size_t TweenRunner::count() const {
  return static_cast<std::size_t>(std::count_if(
      tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished() && !t->parent; }));
}

void TweenRunner::Tick(float deltaTime, float unscaledDeltaTime) {
  // Tweens added by callbacks during this tick land past `due` and wait for the next one.
  // Nothing leaves the list before the end of the tick, so every tween outlives its turn.
  const std::size_t due = tweens_.size();
  // Goes by index because a callback that adds a tween may reallocate the vector. With 3 tweens at
  // the start and a fourth added on the way, the loop still ends after index 2. The raw pointer
  // stays valid, since only the list's pointers move.
  for (std::size_t i = 0; i < due; ++i) {
    detail::TweenBase* const tween = tweens_[i].get();
    if (tween->finished() || tween->parent) continue;
    if (tween->paused) {
      // A paused tween is not advanced, so its target is checked here; otherwise it would stay in
      // the list after the target is gone.
      if (!tween->TargetAlive()) tween->Kill();
      continue;
    }
    tween->Advance(tween->settings.unscaled ? unscaledDeltaTime : deltaTime);
  }
  std::erase_if(tweens_, [](const auto& t) { return t->finished() || t->parent; });
}

}  // namespace kw
