#include <cmath>

#include "Art.h"

namespace kw::art {
namespace {

// The room inside the light tower, seen from above: a round stone floor ringed by the
// tower's wall, worn flagstones, a hearth circle where the spark floats, and the door below.
Canvas TowerRoom() {
  constexpr int kW = 1152, kH = 1024;  // 9 x 8 units
  Canvas c(kW, kH);
  const glm::vec2 centre(kW / 2.0f, kH / 2.0f);
  const Shape wall = Ellipse(centre, glm::vec2(560, 500));
  const Shape floor = Ellipse(centre, glm::vec2(500, 440));
  c.FillOutlined(wall, Noisy(Radial(centre, 560, pal::kAsh1, pal::kAsh0), 18, 0.35f, 41), pal::kInk, 4);
  c.Fill(floor, Paint([centre](glm::vec2 p) {
           const glm::vec2 q = (p - centre) / 64.0f;
           const glm::vec2 cell = glm::floor(q);
           const glm::vec2 in = q - cell;
           const float seam = std::min(std::min(in.x, 1 - in.x), std::min(in.y, 1 - in.y));
           const float shade = Hash01(uint32_t(cell.x + 40) * 97 + uint32_t(cell.y + 40), 7);
           glm::vec4 stone = Mix(Rgb(0x2c2838), Rgb(0x48425a), shade * 0.7f + Fbm(p / 20.0f, 3, 5) * 0.3f);
           if (seam < 0.05f) stone = Mix(stone, pal::kInk, 0.6f);
           return stone;
         }));
  // The hearth ring below the spark, warm from its glow.
  const glm::vec2 hearth = centre + glm::vec2(0, 154);
  c.Fill(Circle(hearth, 170),
         Radial(hearth, 170, WithAlpha(pal::kFireAmber, 0.35f), WithAlpha(pal::kFireRed, 0)), Blend::Atop);
  c.FillOutlined(Stroke(Circle(hearth, 118), 14),
                 Noisy(Linear(hearth - glm::vec2(0, 120), hearth + glm::vec2(0, 120), pal::kAsh3, pal::kAsh1),
                       6, 0.3f, 9),
                 pal::kInk, 2);
  for (int i = 0; i < 12; ++i) {
    const float a = kTau * i / 12;
    c.Fill(Circle(hearth + glm::vec2(std::cos(a), std::sin(a)) * 118.0f, 9), WithAlpha(pal::kEmber, 0.55f));
  }
  // The door the player came in by.
  const glm::vec2 door = centre - glm::vec2(0, 470);
  c.FillOutlined(Box(door, glm::vec2(70, 36), 18),
                 Grain(Linear(door - glm::vec2(70, 0), door + glm::vec2(70, 0), pal::kBark2, pal::kBark0),
                       WithAlpha(pal::kBark0, 0.8f), glm::vec2(2, 14), 0.6f, 3),
                 pal::kInk, 3);
  return c;
}

}  // namespace

void DrawLightTowerWorld(SpriteSet& set) {
  set.Add(
      "Sprites/Entity/LightTower/Room", TowerRoom(), glm::vec2(0.5f), kWorldPpu,
      "Inside the light tower: a round stone room, the hearth ring where the spark floats, the door below.");
}

}  // namespace kw::art
