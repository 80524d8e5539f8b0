#include <cmath>
#include <string>

#include "Art.h"

namespace kw::art {
namespace {

constexpr int kTile = 256;  // 2 units; tiles wrap seamlessly (noise with a period)

Canvas Floor(uint32_t seed, glm::vec4 low, glm::vec4 high, float moss) {
  Canvas c(kTile, kTile);
  c.Fill(Box(glm::vec2(128), glm::vec2(130)), Paint([=](glm::vec2 p) {
           const float n = Fbm(p / 32.0f, 4, seed, 8);
           const float m = Fbm(p / 16.0f, 3, seed + 7, 16);
           glm::vec4 col = Mix(low, high, n);
           if (m > 1 - moss) col = Mix(col, pal::kMoss2, std::min(1.0f, (m - (1 - moss)) * 6) * 0.6f);
           return col;
         }));
  // Leaf litter, placed on the torus so it wraps.
  for (int i = 0; i < 30; ++i) {
    const glm::vec2 p(Hash01(i, seed) * kTile, Hash01(i, seed + 1) * kTile);
    const glm::vec4 leaf = i % 3 ? WithAlpha(pal::kBark1, 0.7f) : WithAlpha(pal::kDusk1, 0.7f);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        c.Fill(Ellipse(p + glm::vec2(dx, dy) * float(kTile), glm::vec2(5, 2.5f), Hash01(i, seed + 2) * 180), leaf);
  }
  return c;
}

Canvas Path() {
  Canvas c(kTile, kTile);
  c.Fill(Box(glm::vec2(128), glm::vec2(130)), Paint([](glm::vec2 p) {
           const float n = Fbm(p / 25.6f, 4, 900, 10);
           return Mix(Rgb(0x2a2030), Rgb(0x4a3a40), n);
         }));
  for (int i = 0; i < 24; ++i) {
    const glm::vec2 p(Hash01(i, 910) * kTile, Hash01(i, 911) * kTile);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const glm::vec2 q = p + glm::vec2(dx, dy) * float(kTile);
        c.Fill(Ellipse(q, glm::vec2(4 + 3 * Hash01(i, 912), 3), Hash01(i, 913) * 180), pal::kAsh1);
        c.Fill(Ellipse(q + glm::vec2(-1, 1), glm::vec2(2, 1)), WithAlpha(pal::kAsh3, 0.6f));
      }
  }
  return c;
}

Canvas GrassTuft(uint32_t seed) {
  Canvas c(128, 128);
  const glm::vec2 foot(64, 8);
  for (int i = 0; i < 9; ++i) {
    const float a = glm::radians(60 + 60.0f * i / 8 + 10 * (Hash01(i, seed) - 0.5f));
    const float len = 40 + 50 * Hash01(i, seed + 1);
    const glm::vec2 tip = foot + glm::vec2(std::cos(a), std::sin(a)) * len;
    c.FillOutlined(Capsule(foot + glm::vec2((i - 4) * 3.0f, 0), tip, 4, 0.8f), Linear(foot, tip, pal::kMoss2, Rgb(0x6a9a70)), pal::kInk, 1.5f);
  }
  if (seed % 2) c.FillOutlined(Circle(foot + glm::vec2(22, 62), 5), Rgb(0xb0a0e8), pal::kInk, 1.5f);  // a night flower
  return c;
}

Canvas Pebbles(uint32_t seed) {
  Canvas c(128, 128);
  const int count = 2 + int(seed % 3);
  for (int i = 0; i < count; ++i) {
    const glm::vec2 o(30 + 70 * Hash01(i, seed), 20 + 30 * Hash01(i, seed + 1));
    const glm::vec2 r(14 + 16 * Hash01(i, seed + 2), 10 + 8 * Hash01(i, seed + 3));
    c.Fill(Ellipse(o - glm::vec2(0, r.y * 0.7f), glm::vec2(r.x, 4)), WithAlpha(pal::kInk, 0.4f));
    c.FillOutlined(Ellipse(o, r, 10 * (Hash01(i, seed + 4) - 0.5f)), Noisy(Radial(o + glm::vec2(-r.x / 3, r.y / 2), r.x * 1.6f, pal::kAsh2, pal::kAsh0), 4, 0.25f, seed),
                   pal::kInk, 2);
    c.Fill(Ellipse(o + glm::vec2(-r.x / 3, r.y / 2), glm::vec2(r.x / 4, r.y / 5)), WithAlpha(pal::kAsh3, 0.6f));
  }
  return c;
}

}  // namespace

void DrawGround(SpriteSet& set) {
  const glm::vec4 low[] = {Rgb(0x101a24), Rgb(0x121c1e), Rgb(0x161828)};
  const glm::vec4 high[] = {Rgb(0x1e3034), Rgb(0x243a30), Rgb(0x262a44)};
  for (int i = 0; i < 3; ++i)
    set.Add("Sprites/Ground/ForestFloor_" + std::to_string(i), Floor(700 + 10 * i, low[i], high[i], 0.25f - 0.06f * i), glm::vec2(0.5f), kWorldPpu,
            "Forest floor tile, 2 units, tiles seamlessly: variants " "0 blue-green, 1 mossy, 2 violet.");
  set.Add("Sprites/Ground/Path", Path(), glm::vec2(0.5f), kWorldPpu, "Path tile, 2 units, tiles seamlessly: trodden earth with pebbles.");
  for (int i = 0; i < 3; ++i)
    set.Add("Sprites/Ground/GrassTuft_" + std::to_string(i), GrassTuft(800 + i), glm::vec2(0.5f, 8 / 128.0f), kWorldPpu, "Grass tuft (1 has a night flower).");
  for (int i = 0; i < 3; ++i)
    set.Add("Sprites/Ground/Stones_" + std::to_string(i), Pebbles(850 + i), glm::vec2(0.5f, 0.15f), kWorldPpu, "A few stones lying on the ground.");
}

}  // namespace kw::art
