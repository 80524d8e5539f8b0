#pragma once

#include <cstdint>
#include <random>
#include <string>

#include <glm/glm.hpp>

namespace kw {

// A seeded random source. The engine (std::mt19937_64) and the mapping to ranges are
// fixed here, so one seed gives the same sequence on every run and every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0);
  void Seed(std::uint64_t seed);

  // Uniform in [min, max], both ends included; the bounds are swapped when min > max.
  int Int(int minInclusive, int maxInclusive);
  // Uniform in [min, max); min when max <= min.
  int IntExclusive(int minInclusive, int maxExclusive);
  // Uniform in [min, max]; the bounds are swapped when min > max.
  float Float(float min, float max);
  // Uniform in [0, 1].
  float Value();

  glm::vec2 InsideUnitCircle();  // uniform in the disc of radius 1
  glm::vec3 InsideUnitSphere();  // uniform in the ball of radius 1
  glm::vec3 OnUnitSphere();      // uniform on the sphere, length 1

  // A version 4 GUID: 8-4-4-4-12 lowercase hex digits with hyphens.
  std::string Guid();

 private:
  // Uniform in [0, span), span >= 1, without modulo bias.
  std::uint64_t Below(std::uint64_t span);
  // Uniform in [0, 1] with 53 bits.
  double UnitDouble();
  // Uniform in [-1, 1].
  float Signed() { return Float(-1.0f, 1.0f); }

  std::mt19937_64 engine_;
};

}  // namespace kw
