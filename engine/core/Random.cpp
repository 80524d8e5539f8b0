/*
 * Turns raw 64-bit engine draws into integers, floats, points and GUIDs. Integers go through Below
 * and floats through UnitDouble, while points are built from Float. There is one engine for all of
 * them, so a result depends on the seed and on the calls made before it.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kw {

Random::Random(std::uint64_t seed) : engine_(seed) {}

void Random::Seed(std::uint64_t seed) { engine_.seed(seed); }

// Redraws the lowest 2^64 mod span values so that the rest divide evenly. For span 10 that is 6:
// draws 0 to 5 are retried, and the remaining 2^64 - 6 values give each remainder equally often.
std::uint64_t Random::Below(std::uint64_t span) {
  // Values below the threshold would make some results more likely than others.
  const std::uint64_t threshold = (0 - span) % span;
  std::uint64_t r = engine_();
  while (r < threshold) r = engine_();
  return r % span;
}

double Random::UnitDouble() {
  constexpr double kScale = 1.0 / static_cast<double>((std::uint64_t{1} << 53) - 1);
  return static_cast<double>(engine_() >> 11) * kScale;
}

int Random::Int(int minInclusive, int maxInclusive) {
  if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
  // Widened to 64 bits first, since the full int range holds 2^32 values. Int(-2, 3) has span 6,
  // and the 0 to 5 from Below become -2 to 3.
  const auto span = static_cast<std::uint64_t>(std::int64_t{maxInclusive} - minInclusive) + 1;
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(Below(span)));
}

int Random::IntExclusive(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return Int(minInclusive, maxExclusive - 1);
}

float Random::Float(float min, float max) {
  if (min > max) std::swap(min, max);
  const double value = min + (double{max} - min) * UnitDouble();
  return std::clamp(static_cast<float>(value), min, max);
}

float Random::Value() { return static_cast<float>(UnitDouble()); }

glm::vec2 Random::InsideUnitCircle() {
  for (;;) {
    const glm::vec2 p(Signed(), Signed());
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    const glm::vec3 p(Signed(), Signed(), Signed());
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::OnUnitSphere() {
  // Points of the ball, pushed out to its surface; the centre has no direction.
  for (;;) {
    const glm::vec3 p = InsideUnitSphere();
    const float lengthSquared = glm::dot(p, p);
    if (lengthSquared > 1e-6f) return p / std::sqrt(lengthSquared);
  }
}

std::string Random::Guid() {
  std::uint8_t bytes[16];
  for (int half = 0; half < 2; ++half) {
    // One draw fills eight bytes, lowest first, by shifting, so the text does not depend on the
    // machine's byte order.
    std::uint64_t bits = engine_();
    for (int i = 0; i < 8; ++i, bits >>= 8) bytes[half * 8 + i] = static_cast<std::uint8_t>(bits);
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant

  constexpr char kHex[] = "0123456789abcdef";
  std::string guid;
  guid.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) guid += '-';
    guid += kHex[bytes[i] >> 4];
    guid += kHex[bytes[i] & 0x0f];
  }
  return guid;
}

}  // namespace kw
