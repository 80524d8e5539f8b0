// The map's own pieces: the thicket that walls the paths in, water, boulders and the roots
// across the huge terror's hollow.
#include <algorithm>
#include <cmath>
#include <string>

#include "Art.h"

namespace kw::art {
namespace {

constexpr int kTile = 256;    // a 2-unit map cell
constexpr int kOverlap = 64;  // as the forest floor: half a unit past the cell, faded

// A wrapped texture on a canvas kOverlap larger on every side, fading out over a ragged rim.
Canvas Faded(const Canvas& tile, uint32_t seed) {
  const int size = kTile + 2 * kOverlap;
  Canvas c(size, size);
  c.Fill(Box(glm::vec2(size / 2.0f), glm::vec2(size / 2.0f + 2)), Paint([&tile, seed](glm::vec2 p) {
           const int x = (int(std::floor(p.x)) - kOverlap + kTile * 2) % kTile;
           const int y = (int(std::floor(p.y)) - kOverlap + kTile * 2) % kTile;
           const float rim = std::min({p.x, p.y, float(size) - p.x, float(size) - p.y});
           const float ragged = (Fbm(p / 24.0f, 3, seed, 0) - 0.5f) * kOverlap * 0.8f;
           const float t = std::clamp((rim + ragged) / (2.0f * kOverlap), 0.0f, 1.0f);
           glm::vec4 col = tile.At(x, y);
           col.a *= t * t * (3 - 2 * t) * std::clamp(rim / 6.0f, 0.0f, 1.0f);
           return col;
         }));
  return c;
}

Canvas Water() {
  Canvas c(kTile, kTile);
  c.Fill(Box(glm::vec2(128), glm::vec2(130)), Paint([](glm::vec2 p) {
           const float n = Fbm(p / 40.0f, 4, 1200, 6);
           const float ripple = std::sin((p.y + 18 * Fbm(p / 30.0f, 2, 1201, 8)) / 256.0f * kTau * 6);
           glm::vec4 col = Mix(Rgb(0x1c3050), Rgb(0x2e5478), n);
           if (ripple > 0.92f) col = Mix(col, Rgb(0x7fb0d0), (ripple - 0.92f) * 8);
           return col;
         }));
  return c;
}

Canvas Roots() {
  Canvas c(kTile, kTile);
  // Gnarled roots across a dark soil, wrapping on the tile.
  c.Fill(Box(glm::vec2(128), glm::vec2(130)),
         Paint([](glm::vec2 p) { return Mix(Rgb(0x2a2230), Rgb(0x3c3040), Fbm(p / 32.0f, 3, 1300, 8)); }));
  for (int i = 0; i < 9; ++i) {
    glm::vec2 a(Hash01(i, 1310) * kTile, Hash01(i, 1311) * kTile);
    for (int s = 0; s < 5; ++s) {
      const float ang = Hash01(i * 7 + s, 1312) * kTau;
      const glm::vec2 b = a + glm::vec2(std::cos(ang), std::sin(ang)) * (30 + 30 * Hash01(i * 7 + s, 1313));
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          const glm::vec2 o = glm::vec2(dx, dy) * float(kTile);
          c.FillOutlined(Capsule(a + o, b + o, 9 - s, 7 - s), Linear(a, b, pal::kBark1, pal::kBark2),
                         pal::kInk, 2);
        }
      a = b;
    }
  }
  return c;
}

// A clump of dark firs, 3 units wide and up to 3 tall (low enough not to hide the player for
// long behind a wall south of it), its foot at the bottom middle.
Canvas Thicket(uint32_t seed) {
  Canvas c(384, 400);
  const glm::vec2 foot(192, 40);
  c.Fill(Ellipse(foot, glm::vec2(170, 34)), WithAlpha(pal::kInk, 0.55f));
  for (int i = 0; i < 5; ++i) {
    const float x = 60 + 264 * Hash01(i, seed);
    const float h = 210 + 140 * Hash01(i, seed + 1);
    const float w = 70 + 40 * Hash01(i, seed + 2);
    const glm::vec2 base(x, foot.y + 10 * Hash01(i, seed + 3));
    c.FillOutlined(Capsule(base, base + glm::vec2(0, h * 0.4f), 12, 8),
                   Linear(base, base + glm::vec2(0, 80), pal::kBark0, pal::kBark1), pal::kInk, 2);
    // Three tiers of a fir, darker below.
    for (int t = 0; t < 3; ++t) {
      const float y0 = base.y + h * (0.2f + 0.25f * t);
      const float half = w * (1.0f - 0.25f * t);
      const glm::vec4 low = t == 0 ? pal::kMoss0 : t == 1 ? pal::kMoss1 : pal::kMoss2;
      c.FillOutlined(
          Polygon({{x - half, y0}, {x + half, y0}, {x, y0 + h * 0.38f}}),
          Noisy(Linear(glm::vec2(x, y0), glm::vec2(x, y0 + h * 0.38f), low, pal::kMoss2), 6, 0.25f, seed + t),
          pal::kInk, 2.5f);
    }
  }
  return c;
}

// A boulder, about 2 units wide, its foot at the bottom middle.
Canvas Rock(uint32_t seed) {
  Canvas c(256, 224);
  const glm::vec2 foot(128, 24);
  c.Fill(Ellipse(foot + glm::vec2(0, 4), glm::vec2(110, 22)), WithAlpha(pal::kInk, 0.5f));
  const glm::vec2 mid = foot + glm::vec2(0, 80);
  const Shape body = Warp(
      Ellipse(mid, glm::vec2(104, 82)),
      [seed](glm::vec2 p) {
        return glm::vec2(Fbm(p / 40.0f, 2, seed, 0) - 0.5f, Fbm(p / 40.0f, 2, seed + 1, 0) - 0.5f) * 30.0f;
      },
      20);
  c.FillOutlined(body, Noisy(Radial(mid + glm::vec2(-30, 40), 160, pal::kAsh2, pal::kAsh0), 5, 0.3f, seed),
                 pal::kInk, 3);
  c.Fill(Ellipse(mid + glm::vec2(-36, 42), glm::vec2(28, 12), -15), WithAlpha(pal::kAsh3, 0.5f));
  c.Fill(Ellipse(mid + glm::vec2(20, 60), glm::vec2(40, 14), 5), WithAlpha(pal::kMoss2, 0.7f));
  return c;
}

}  // namespace

void DrawMap(SpriteSet& set) {
  for (int i = 0; i < 3; ++i)
    set.Add("Sprites/Map/Thicket_" + std::to_string(i), Thicket(1400 + 17 * i), glm::vec2(0.5f, 40 / 400.0f),
            kWorldPpu,
            "Thicket: dark firs standing on a 2-unit map cell, the wall along the paths (drawn where it "
            "meets open ground).");
  set.Add("Sprites/Map/Water", Faded(Water(), 1250), glm::vec2(0.5f), kWorldPpu,
          "Water tile, 2 units between centres, blends into its neighbours: the lighthouse's lake.");
  set.Add("Sprites/Map/Roots", Faded(Roots(), 1350), glm::vec2(0.5f), kWorldPpu,
          "Roots tile across the mouth of the huge terror's hollow: walkable for the player, closed to the "
          "creatures.");
  for (int i = 0; i < 2; ++i)
    set.Add("Sprites/Map/Rock_" + std::to_string(i), Rock(1500 + 9 * i), glm::vec2(0.5f, 24 / 224.0f),
            kWorldPpu, "Boulder, 2 units wide, a solid obstacle.");
}

}  // namespace kw::art
