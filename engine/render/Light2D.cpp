/*
 * Gives a light its flicker: Awake derives a seed if none is set, and IntensityAt dims the base
 * intensity by smooth noise. The noise is computed from seed and time alone, with no state between
 * calls.
 */
#include "engine/render/Light2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/SceneObject.h"

namespace kw {

namespace {

std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

float HashUnit(std::uint32_t seed, std::int64_t i) {
  const std::uint32_t h = Hash(seed ^ Hash(static_cast<std::uint32_t>(i) * 0x9e3779b9U));
  // A float holds 24 bits exactly, so the result cannot round up to 1.
  return static_cast<float>(h >> 8) / 16777216.0f;
}

}  // namespace

float SmoothNoise1D(std::uint32_t seed, float x) {
  const float cell = std::floor(x);
  const float t = x - cell;
  // The slope is zero at both ends, so cells join without a kink; t = 0.25 gives 0.15625.
  const float s = t * t * (3 - 2 * t);
  const auto i = static_cast<std::int64_t>(cell);
  const float a = HashUnit(seed, i), b = HashUnit(seed, i + 1);
  return a + (b - a) * s;
}

void Light2D::Reflect(TypeBuilder<Light2D>& t) {
  t.Field("radius", &Light2D::radius_)
      .Field("color", &Light2D::color_)
      .Field("intensity", &Light2D::intensity_)
      .Field("flickerAmount", &Light2D::flickerAmount_)
      .Field("flickerSpeed", &Light2D::flickerSpeed_)
      .Field("flickerSeed", &Light2D::flickerSeed_);
}

void Light2D::Awake() {
  if (flickerSeed_ != 0) return;
  // FNV-1a of the object path: the same light flickers the same way on every run.
  std::uint32_t h = 2166136261u;
  for (unsigned char c : transform().PathFromRoot()) h = (h ^ c) * 16777619u;
  // Zero stands for no seed, so it is replaced by 1.
  flickerSeed_ = h ? h : 1;
}

float Light2D::IntensityAt(float time) const {
  const float amount = std::clamp(flickerAmount_, 0.0f, 1.0f);
  if (amount == 0) return intensity_;
  // Flicker only dims: amount 0.4 with noise 0.5 leaves 80 percent.
  return intensity_ * (1 - amount * SmoothNoise1D(flickerSeed_, time * flickerSpeed_));
}

}  // namespace kw
