#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/TweenBase.h"

namespace kw::detail {

// Each axis of an angle difference in degrees brought into [-180, 180].
inline Vec3 ShortestDegrees(Vec3 delta) {
  for (int i = 0; i < 3; ++i) {
    float d = std::fmod(delta[i], 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    delta[i] = d;
  }
  return delta;
}

// Animates a value of type T (float, Vec2, Vec3, Color) through a getter and a setter, from
// the value it has when the delay is over to the end value.
template <class T>
class ValueTween final : public TweenBase {
 public:
  ValueTween(Handle<Object> target, std::function<T()> get, std::function<void(T)> set, T end,
             float duration)
      : TweenBase(std::move(target)),
        get_(std::move(get)),
        set_(std::move(set)),
        given_(end) {
    loopDuration_ = std::max(duration, 0.0f);
  }

  // Euler angles in degrees: turn the short way round on each axis (unless relative).
  void TurnShortestWay() requires std::is_same_v<T, Vec3> { shortest_ = true; }

 protected:
  void Begin() override {
    start_ = get_();
    T end = settings.relative ? start_ + given_ : given_;
    if constexpr (std::is_same_v<T, Vec3>)
      if (shortest_ && !settings.relative) end = start_ + ShortestDegrees(given_ - start_);
    change_ = end - start_;
  }

  void Render(float loopTime, std::int64_t loop) override {
    float progress = loopDuration_ > 0 ? loopTime / loopDuration_ : 1.0f;
    if (settings.loopType == LoopType::Yoyo && loop % 2 == 1) progress = 1 - progress;
    T value = start_ + change_ * ApplyEase(settings.ease, progress);
    if (settings.loopType == LoopType::Incremental) value += change_ * static_cast<float>(loop);
    set_(value);
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T given_;
  T start_{};
  T change_{};
  bool shortest_ = false;
};

}  // namespace kw::detail
