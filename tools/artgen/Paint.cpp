/*
 * Supplies the colours that fills ask for, as functions from a pixel position to a straight-alpha
 * colour. Gradients turn the position into a number for Sample; Noisy and Grain wrap another paint
 * and vary it with Fbm, which sums layers of ValueNoise. Results depend on position and seed
 * alone, so drawing again gives the same picture.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace kw::art {
namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

float Lattice(int x, int y, uint32_t seed, int period) {
  // The second modulo handles negatives: with period 16, x = -1 gives -1, then 15, the same value
  // as the far edge.
  if (period > 0) x = ((x % period) + period) % period, y = ((y % period) + period) % period;
  return (Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xffffff) / float(0xffffff);
}

// Stops must be non-empty and in rising order. With stops at 0.7 and 1, t = 0.85 gives an even
// mix; outside the range the end colours hold.
glm::vec4 Sample(const Stops& stops, float t) {
  if (t <= stops.front().first) return stops.front().second;
  for (size_t i = 1; i < stops.size(); ++i)
    if (t <= stops[i].first) {
      const float span = stops[i].first - stops[i - 1].first;
      return Mix(stops[i - 1].second, stops[i].second, span > 0 ? (t - stops[i - 1].first) / span : 1);
    }
  return stops.back().second;
}

}  // namespace

glm::vec4 WithAlpha(glm::vec4 c, float alpha) { return {c.r, c.g, c.b, alpha}; }
glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * t; }

float Hash01(uint32_t key, uint32_t seed) { return (Hash(key, key * 7 + 3, seed) & 0xffffff) / float(0xffffff); }

float ValueNoise(glm::vec2 p, uint32_t seed, int period) {
  // Floor, not a plain cast, keeps the fractions between 0 and 1 for negative positions.
  const int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y));
  const float fx = p.x - x0, fy = p.y - y0;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = Lattice(x0, y0, seed, period), b = Lattice(x0 + 1, y0, seed, period);
  const float c = Lattice(x0, y0 + 1, seed, period), d = Lattice(x0 + 1, y0 + 1, seed, period);
  return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

float Fbm(glm::vec2 p, int octaves, uint32_t seed, int period) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += ValueNoise(p, seed + i * 101, period) * weight;
    total += weight;
    p *= 2.0f;
    // The period doubles with the position, so finer layers still tile over the same width: 16
    // cells become 32, then 64.
    period *= 2;
    weight *= 0.5f;
  }
  // Three octaves weigh 0.875 together; dividing by that restores the range 0 to 1. At least one
  // octave is needed.
  return sum / total;
}

Paint Linear(glm::vec2 from, glm::vec2 to, Stops stops) {
  const glm::vec2 axis = to - from;
  // The floor avoids a division by zero when both ends coincide.
  const float len2 = std::max(glm::dot(axis, axis), 1e-6f);
  return Paint([=](glm::vec2 p) { return Sample(stops, glm::dot(p - from, axis) / len2); });
}

Paint Linear(glm::vec2 from, glm::vec2 to, glm::vec4 a, glm::vec4 b) { return Linear(from, to, Stops{{0, a}, {1, b}}); }

Paint Radial(glm::vec2 centre, float radius, Stops stops) {
  return Paint([=](glm::vec2 p) { return Sample(stops, glm::length(p - centre) / radius); });
}

Paint Radial(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer) {
  return Radial(centre, radius, Stops{{0, inner}, {1, outer}});
}

Paint Noisy(Paint base, float scale, float amount, uint32_t seed, int period) {
  return Paint([=](glm::vec2 p) {
    glm::vec4 c = base(p);
    // n lies within plus or minus amount: 0.25 varies brightness between 75% and 125% and leaves
    // alpha alone.
    const float n = (Fbm(p / scale, 4, seed, period) - 0.5f) * 2 * amount;
    c.r = std::clamp(c.r * (1 + n), 0.0f, 1.0f);
    c.g = std::clamp(c.g * (1 + n), 0.0f, 1.0f);
    c.b = std::clamp(c.b * (1 + n), 0.0f, 1.0f);
    return c;
  });
}

Paint Grain(Paint base, glm::vec4 streak, glm::vec2 stretch, float threshold, uint32_t seed, int period) {
  return Paint([=](glm::vec2 p) {
    const float n = Fbm(p / stretch, 3, seed, period);
    // Streaks fade in over 0.12 above the threshold: with 0.58 they are full at 0.70, where
    // streak.a sets how much they hide.
    const float t = std::clamp((n - threshold) / 0.12f, 0.0f, 1.0f);
    return Mix(base(p), streak, t * streak.a);
  });
}

}  // namespace kw::art
