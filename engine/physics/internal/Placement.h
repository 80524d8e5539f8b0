#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"

// Between transforms and Box2D.
namespace kw::placement {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 ToVec2(const b2Vec2& v) { return {v.x, v.y}; }

// Grows whenever the transform or a parent above it changes, or it moves under another
// (every change draws a version larger than all before).
inline std::uint64_t ChainStamp(const Transform& t) {
  std::uint64_t stamp = 0;
  for (const Transform* at = &t; at; at = at->parent()) stamp = std::max(stamp, at->version());
  return stamp;
}

// Changes of the objects from `t` up to, not including, `top`.
inline std::uint64_t StampBelow(const Transform& t, const Transform& top) {
  std::uint64_t stamp = 0;
  for (const Transform* at = &t; at && at != &top; at = at->parent()) stamp = std::max(stamp, at->version());
  return stamp;
}

// Turn about z in radians, read from where the transform's up points (a half turn about y
// mirrors the object but does not turn it).
inline float AngleOf(const Transform& t) {
  const Vec3 up = t.up();
  return std::atan2(-up.x, up.y);
}

inline Vec2 Rotate(Vec2 v, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace kw::placement
