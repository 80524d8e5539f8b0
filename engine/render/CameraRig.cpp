/*
 * Holds the camera's arithmetic, free of scene objects: framing a group of circles, damped
 * following and timed blending between poses. The caller keeps the velocity between SmoothDamp
 * calls, while CameraBlend keeps its own start pose and clock.
 */
#include "engine/render/CameraRig.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kw {

std::optional<CameraPose> FrameTargets(const std::vector<FramedTarget>& targets, float aspect,
                                       const GroupFraming& framing) {
  // Starts inside out, so the first target that counts sets both corners.
  Vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  bool any = false;
  for (const FramedTarget& t : targets) {
    if (t.weight <= 0) continue;
    const float r = std::max(t.radius, 0.0f) * t.weight;
    low = glm::min(low, t.position - Vec2(r));
    high = glm::max(high, t.position + Vec2(r));
    any = true;
  }
  if (!any) return std::nullopt;
  const Vec2 half = (high - low) * 0.5f;
  // Width is turned into the height it needs: half extents (8, 3) at aspect 2 give max(3, 4), plus
  // padding 1 makes 5.
  const float size = std::max(half.y, half.x / std::max(aspect, 1e-3f)) + framing.padding;
  // std::clamp needs its upper limit no lower than the lower one, so minSize wins when the two are
  // reversed.
  return CameraPose{(low + high) * 0.5f, std::clamp(size, framing.minSize, std::max(framing.minSize, framing.maxSize))};
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (dt <= 0) return current;
  if (smoothTime <= 1e-4f) {
    velocity = 0;
    return target;
  }
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float dt) {
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt)};
}

void CameraBlend::Start(CameraPose from, float duration) {
  from_ = from;
  // A duration of 0 or less leaves the blend inactive, so Apply returns the live pose and never
  // divides by zero.
  duration_ = std::max(duration, 0.0f);
  elapsed_ = 0;
}

CameraPose CameraBlend::Apply(CameraPose live, float dt) {
  if (!active()) return live;
  elapsed_ = std::min(elapsed_ + dt, duration_);
  const float t = elapsed_ / duration_;
  // Eases with zero slope at both ends: t = 0.25 gives s = 0.156, t = 0.5 gives 0.5.
  const float s = t * t * (3 - 2 * t);
  return {glm::mix(from_.centre, live.centre, s), from_.size + (live.size - from_.size) * s};
}

}  // namespace kw
