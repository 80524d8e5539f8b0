#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace kw::art {

// A colour from 0xRRGGBB.
constexpr glm::vec4 Rgb(uint32_t hex, float alpha = 1) {
  return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
}
glm::vec4 WithAlpha(glm::vec4 c, float alpha);
glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t);

// Value noise in 0..1 with a fixed seed; a period (in lattice cells) > 0 makes it tile.
float ValueNoise(glm::vec2 p, uint32_t seed, int period = 0);
float Fbm(glm::vec2 p, int octaves, uint32_t seed, int period = 0);
// A repeatable random number in 0..1 for an integer key.
float Hash01(uint32_t key, uint32_t seed);

// A straight-alpha colour for every pixel position.
struct Paint {
  Paint(glm::vec4 colour) : fn([colour](glm::vec2) { return colour; }) {}  // NOLINT: a colour is a paint
  explicit Paint(std::function<glm::vec4(glm::vec2)> f) : fn(std::move(f)) {}
  glm::vec4 operator()(glm::vec2 p) const { return fn(p); }
  std::function<glm::vec4(glm::vec2)> fn;
};

using Stops = std::vector<std::pair<float, glm::vec4>>;

Paint Linear(glm::vec2 from, glm::vec2 to, Stops stops);
Paint Linear(glm::vec2 from, glm::vec2 to, glm::vec4 a, glm::vec4 b);
Paint Radial(glm::vec2 centre, float radius, Stops stops);
Paint Radial(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer);
// Darkens/lightens `base` by fractal noise: colour × (1 ± amount).
Paint Noisy(Paint base, float scale, float amount, uint32_t seed, int period = 0);
// Mixes `base` toward `streak` along stretched noise (bark, grain).
Paint Grain(Paint base, glm::vec4 streak, glm::vec2 stretch, float threshold, uint32_t seed, int period = 0);

}  // namespace kw::art
