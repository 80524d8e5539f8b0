#include <algorithm>
#include <cmath>
#include <string>

#include "Art.h"

namespace kw::art {
namespace {

constexpr int kTile = 256;  // 2 units; tiles wrap seamlessly (noise with a period)
// Each ground sprite reaches this far past its 2-unit cell and fades out over twice that
// band, so neighbouring tiles cross-fade over a unit instead of meeting at a hard edge.
// Inside the band the texture goes on wrapping, so two tiles of a kind blend invisibly.
constexpr int kOverlap = 64;

// The wrapped tile `tile` on a canvas kOverlap larger on every side, its alpha ramping from 0
// at the rim to 1 at 2 * kOverlap in, with a ragged edge so borders do not read as lines.
Canvas SoftEdged(const Canvas& tile, uint32_t seed) {
  const int size = kTile + 2 * kOverlap;
  Canvas c(size, size);
  c.Fill(Box(glm::vec2(size / 2.0f), glm::vec2(size / 2.0f + 2)), Paint([&tile, seed](glm::vec2 p) {
           const int x = (int(std::floor(p.x)) - kOverlap + kTile * 2) % kTile;
           const int y = (int(std::floor(p.y)) - kOverlap + kTile * 2) % kTile;
           const float rim =
               std::min({p.x, p.y, float(kTile + 2 * kOverlap) - p.x, float(kTile + 2 * kOverlap) - p.y});
           const float ragged = (Fbm(p / 24.0f, 3, seed, 0) - 0.5f) * kOverlap * 0.8f;
           const float t = std::clamp((rim + ragged) / (2.0f * kOverlap), 0.0f, 1.0f);
           const float edge = std::clamp(rim / 6.0f, 0.0f, 1.0f);  // always clear at the very rim
           glm::vec4 col = tile.At(x, y);
           col.a *= t * t * (3 - 2 * t) * edge;
           return col;
         }));
  return c;
}

Canvas Floor(uint32_t seed, glm::vec4 low, glm::vec4 high, float moss) {
  Canvas c(kTile, kTile);
  c.Fill(Box(glm::vec2(128), glm::vec2(130)), Paint([=](glm::vec2 p) {
           const float n = Fbm(p / 32.0f, 4, seed, 8);
           const float m = Fbm(p / 16.0f, 3, seed + 7, 16);
           glm::vec4 col = Mix(low, high, n);
           if (m > 1 - moss) col = Mix(col, pal::kMoss3, std::min(1.0f, (m - (1 - moss)) * 6) * 0.6f);
           return col;
         }));
  // Leaf litter, placed on the torus so it wraps.
  for (int i = 0; i < 30; ++i) {
    const glm::vec2 p(Hash01(i, seed) * kTile, Hash01(i, seed + 1) * kTile);
    const glm::vec4 leaf = i % 3 ? WithAlpha(pal::kBark2, 0.7f) : WithAlpha(pal::kDusk2, 0.7f);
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
           return Mix(Rgb(0x6a5044), Rgb(0x927660), n);
         }));
  for (int i = 0; i < 24; ++i) {
    const glm::vec2 p(Hash01(i, 910) * kTile, Hash01(i, 911) * kTile);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const glm::vec2 q = p + glm::vec2(dx, dy) * float(kTile);
        c.Fill(Ellipse(q, glm::vec2(4 + 3 * Hash01(i, 912), 3), Hash01(i, 913) * 180), pal::kAsh2);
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
    c.FillOutlined(Capsule(foot + glm::vec2((i - 4) * 3.0f, 0), tip, 4, 0.8f), Linear(foot, tip, pal::kMoss3, Rgb(0x8ec296)), pal::kInk, 1.5f);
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
    c.FillOutlined(Ellipse(o, r, 10 * (Hash01(i, seed + 4) - 0.5f)), Noisy(Radial(o + glm::vec2(-r.x / 3, r.y / 2), r.x * 1.6f, pal::kAsh3, pal::kAsh1), 4, 0.25f, seed),
                   pal::kInk, 2);
    c.Fill(Ellipse(o + glm::vec2(-r.x / 3, r.y / 2), glm::vec2(r.x / 4, r.y / 5)), WithAlpha(pal::kAsh3, 0.6f));
  }
  return c;
}

}  // namespace

void DrawGround(SpriteSet& set) {
  // Mid-tone colours: the night is the renderer's ambient light, not the art, so the flame
  // shows the ground in its own colours.
  const glm::vec4 low[] = {Rgb(0x34504c), Rgb(0x3a5440), Rgb(0x3e4c58)};
  const glm::vec4 high[] = {Rgb(0x5e8276), Rgb(0x62866a), Rgb(0x66787e)};
  for (int i = 0; i < 3; ++i)
    set.Add(
        "Sprites/Ground/ForestFloor_" + std::to_string(i),
        SoftEdged(Floor(700 + 10 * i, low[i], high[i], 0.25f - 0.06f * i), 40 + i), glm::vec2(0.5f),
        kWorldPpu,
        "Forest floor tile, 2 units between centres, blends into its neighbours over a ragged 1-unit edge: "
        "variants 0 blue-green, 1 mossy, 2 violet.");
  set.Add("Sprites/Ground/Path", SoftEdged(Path(), 50), glm::vec2(0.5f), kWorldPpu,
          "Path tile, 2 units between centres, blends into its neighbours: trodden earth with pebbles.");
  for (int i = 0; i < 3; ++i)
    set.Add("Sprites/Ground/GrassTuft_" + std::to_string(i), GrassTuft(800 + i), glm::vec2(0.5f, 8 / 128.0f),
            kWorldPpu, "Grass tuft (1 has a night flower).");
  for (int i = 0; i < 3; ++i)
    set.Add("Sprites/Ground/Stones_" + std::to_string(i), Pebbles(850 + i), glm::vec2(0.5f, 0.15f), kWorldPpu, "A few stones lying on the ground.");
}

}  // namespace kw::art
