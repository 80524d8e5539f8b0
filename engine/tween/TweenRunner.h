#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace kw {

// Creates and advances the tweens of one world.
//
// A tween animates a value through a getter and a setter, from the value the getter gives
// when the tween starts playing (after its delay) to `end`, over `duration` seconds of game
// time, eased with kDefaultEase (OutQuad) unless SetEase says otherwise. Every tween has a
// target; once the target is gone the tween stops quietly: no setter call, no completion.
// Tweens on the same target run side by side; nothing cancels another unless asked. A target
// that is merely inactive keeps its tweens running.
//
// A tween or sequence made before a Tick is advanced by it; one made during a Tick (by a
// callback) starts with the next Tick. A step past the end sets the exact end value and
// completes; a looping tween carries the rest of the step into its next loop. A duration of
// 0 completes on the first tick.
class TweenRunner {
 public:
  TweenRunner() = default;
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;
  ~TweenRunner();

  TweenHandle To(Handle<Object> target, std::function<float()> get, std::function<void(float)> set,
                 float end, float duration);
  TweenHandle To(Handle<Object> target, std::function<Vec2()> get, std::function<void(Vec2)> set,
                 Vec2 end, float duration);
  TweenHandle To(Handle<Object> target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                 Vec3 end, float duration);
  TweenHandle To(Handle<Object> target, std::function<Color()> get, std::function<void(Color)> set,
                 Color end, float duration);
  // Euler angles in degrees, each axis turning the short way round (at most 180 degrees).
  // With SetRelative, `endDegrees` is added to the start angles instead, however large.
  TweenHandle RotateTo(Handle<Object> target, std::function<Vec3()> get,
                       std::function<void(Vec3)> set, Vec3 endDegrees, float duration);
  // Reveals `text` character by character: `set` gets a growing prefix of it (see
  // RevealRichText), from "" to the whole text.
  TweenHandle RevealText(Handle<Object> target, std::function<void(const std::string&)> set,
                         std::string text, float duration);

  // An empty sequence owned by `owner`; it stops quietly once the owner is gone.
  SequenceHandle NewSequence(Handle<Object> owner);

  // Kills (or completes) every tween and sequence whose target is `target`; returns how many.
  // Tweens inside sequences are left to their sequence.
  std::size_t KillTweensOf(const Object& target, bool complete = false);
  void KillAll();
  // Tweens and sequences not finished yet, not counting the parts of sequences.
  std::size_t count() const;

  // Advances every tween: by game time, or by real time for tweens set to unscaled.
  void Tick(float deltaTime, float unscaledDeltaTime);

 private:
  template <class T>
  TweenHandle Add(std::shared_ptr<T> tween);

  std::vector<std::shared_ptr<detail::TweenBase>> tweens_;
};

}  // namespace kw
