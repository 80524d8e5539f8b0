/*
 * Forwards calls on a handle to the tween it points at, locking the weak pointer anew each time so
 * that a handle outliving its tween does nothing. Settings and queries go through Lock, which also
 * reaches finished tweens and the parts of a sequence, while playback control goes through
 * Controllable, which refuses both. Sequence handles add timeline building and repeat the chaining
 * setters with their own return type.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>

#include "engine/tween/SequenceTween.h"

namespace kw {

std::shared_ptr<detail::TweenBase> TweenHandle::Lock() const { return tween_.lock(); }

// Null for a part of a sequence, which its parent advances, and for a finished tween, so a second
// Kill or Complete cannot act on it again.
std::shared_ptr<detail::TweenBase> TweenHandle::Controllable() const {
  auto tween = tween_.lock();
  if (!tween || tween->finished() || tween->parent) return nullptr;
  return tween;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto t = Lock()) t->settings.ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  // Negative delays count as none: -0.5 is stored as 0.
  if (auto t = Lock()) t->settings.delay = std::max(seconds, 0.0f);
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  if (auto t = Lock()) {
    // Any negative count becomes -1, the value for looping without end: -3 is stored as -1, while
    // 0 is kept as given.
    t->settings.loops = count < 0 ? -1 : count;
    t->settings.loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  if (auto t = Lock()) t->settings.relative = relative;
  return *this;
}

TweenHandle& TweenHandle::SetUpdateUnscaled(bool unscaled) {
  if (auto t = Lock()) t->settings.unscaled = unscaled;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> action) {
  // A tween holds one completion action: a second call replaces the first instead of adding to it.
  if (auto t = Lock()) t->settings.onComplete = std::move(action);
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> action) {
  if (auto t = Lock()) t->settings.onUpdate = std::move(action);
  return *this;
}

void TweenHandle::Pause() const {
  if (auto t = Controllable()) t->paused = true;
}

void TweenHandle::Play() const {
  if (auto t = Controllable()) t->paused = false;
}

void TweenHandle::Kill(bool complete) const {
  if (auto t = Controllable()) complete ? t->Complete() : t->Kill();
}

void TweenHandle::Complete() const {
  if (auto t = Controllable()) t->Complete();
}

bool TweenHandle::IsActive() const {
  auto t = Lock();
  return t && !t->finished();
}

// Looks only at the finished and paused states, so a tween still waiting for its delay counts as
// playing.
bool TweenHandle::IsPlaying() const {
  auto t = Lock();
  return t && !t->finished() && !t->paused;
}

float TweenHandle::elapsed() const {
  auto t = Lock();
  return t ? static_cast<float>(t->played()) : 0.0f;
}

float TweenHandle::duration() const {
  auto t = Lock();
  return t ? t->LoopDuration() : 0.0f;
}

SequenceHandle::SequenceHandle(const std::shared_ptr<detail::SequenceTween>& sequence)
    : TweenHandle(sequence) {}

std::shared_ptr<detail::SequenceTween> SequenceHandle::Sequence() const {
  // The downcast is unchecked: the constructor that takes a tween accepts only a SequenceTween,
  // and a null from Lock stays null.
  return std::static_pointer_cast<detail::SequenceTween>(Lock());
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) {
  // Passes a shared pointer because the handle owns nothing and the runner drops a tween with a
  // parent from its list at the end of a tick.
  if (auto s = Sequence()) s->Append(tween.Lock());
  return *this;
}

SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) {
  if (auto s = Sequence()) s->Join(tween.Lock());
  return *this;
}

SequenceHandle& SequenceHandle::Insert(float time, const TweenHandle& tween) {
  if (auto s = Sequence()) s->Insert(time, tween.Lock());
  return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  if (auto s = Sequence()) s->AppendInterval(seconds);
  return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> action) {
  if (auto s = Sequence()) s->AppendCallback(std::move(action));
  return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float time, std::function<void()> action) {
  if (auto s = Sequence()) s->InsertCallback(time, std::move(action));
  return *this;
}

// Hides the base version to return a SequenceHandle, so Append and the other timeline calls can
// still follow in the chain.
SequenceHandle& SequenceHandle::SetDelay(float seconds) {
  TweenHandle::SetDelay(seconds);
  return *this;
}

SequenceHandle& SequenceHandle::SetLoops(int count) {
  TweenHandle::SetLoops(count, LoopType::Restart);
  return *this;
}

SequenceHandle& SequenceHandle::SetUpdateUnscaled(bool unscaled) {
  TweenHandle::SetUpdateUnscaled(unscaled);
  return *this;
}

SequenceHandle& SequenceHandle::OnComplete(std::function<void()> action) {
  TweenHandle::OnComplete(std::move(action));
  return *this;
}

SequenceHandle& SequenceHandle::OnUpdate(std::function<void()> action) {
  TweenHandle::OnUpdate(std::move(action));
  return *this;
}

}  // namespace kw
