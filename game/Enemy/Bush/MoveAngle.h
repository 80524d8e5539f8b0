#pragma once

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "engine/core/Math.h"

namespace Bush {

// Degrees (0 to 180) between `v` and straight up; 0 for a vector of no length.
inline float UnsignedAngleFromUp(kw::Vec2 v) {
  const float length = glm::length(v);
  if (length < 1e-15f) return 0;
  return std::acos(std::clamp(v.y / length, -1.0f, 1.0f)) * 180 / std::numbers::pi_v<float>;
}

// Degrees clockwise from straight up, in [0, 360).
inline float ClockwiseAngleFromUp(kw::Vec2 v) {
  const float angle = UnsignedAngleFromUp(v);
  return v.x >= 0 ? angle : 360 - angle;
}

}  // namespace Bush
