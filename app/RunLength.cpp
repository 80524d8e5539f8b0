#include "app/RunLength.h"

#include <cmath>

#include "engine/scene/World.h"

namespace app {

std::uint64_t FramesIn(double seconds, double frameTime) {
  const double perSecond = std::round(1.0 / frameTime);
  // A float of 1/n: n frames a second, counted exactly.
  if (perSecond >= 1 && static_cast<float>(1.0 / perSecond) == static_cast<float>(frameTime))
    return static_cast<std::uint64_t>(std::floor(seconds * perSecond + 0.5));
  return static_cast<std::uint64_t>(std::floor(seconds / frameTime + 0.5));
}

bool RunLength::StopsBefore(const kw::World& world, double dt) {
  if (!seconds_) return false;
  // The game time the frame adds: a long frame is clamped, a scaled clock scaled.
  const double step = world.GameTimeOf(dt);
  if (frames_ == 0) frameTime_ = step;
  if (step != frameTime_) constant_ = false;
  const bool stops = constant_ ? frames_ >= FramesIn(*seconds_, frameTime_)
                               : world.time().time + world.GameTimeOf(dt) * 0.5 > *seconds_;
  if (!stops) ++frames_;
  return stops;
}

}  // namespace app
