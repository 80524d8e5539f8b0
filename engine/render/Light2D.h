#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Component.h"

namespace kw {

// A round light in the night: full at its centre, fading to nothing at `radius`. Lights add
// up; a flicker varies the intensity over time by up to `flickerAmount` (0..1), smoothly,
// `flickerSpeed` times a second, the same way on every run.
class Light2D : public Component {
 public:
  static void Reflect(TypeBuilder<Light2D>& t);

  float radius() const { return radius_; }
  void SetRadius(float radius) { radius_ = radius; }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  float intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity; }
  float flickerAmount() const { return flickerAmount_; }
  float flickerSpeed() const { return flickerSpeed_; }
  void SetFlicker(float amount, float speed) {
    flickerAmount_ = amount;
    flickerSpeed_ = speed;
  }
  // Chooses the flicker pattern; lights without one get a pattern from their object path.
  void SetFlickerSeed(std::uint32_t seed) { flickerSeed_ = seed; }

  // The intensity at game time `time`, flicker included.
  float IntensityAt(float time) const;

  void Awake() override;

 private:
  float radius_ = 3;
  Color color_{1, 0.75f, 0.45f, 1};
  float intensity_ = 1;
  float flickerAmount_ = 0;
  float flickerSpeed_ = 4;
  std::uint32_t flickerSeed_ = 0;
};

// Smooth noise in [0, 1): the same value for the same seed and x.
float SmoothNoise1D(std::uint32_t seed, float x);

}  // namespace kw
