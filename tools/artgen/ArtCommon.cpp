/*
 * Paints a flame, a stick that can glow at one end, and a lantern's light onto a canvas the caller
 * passes in. Each drawing builds shapes from a few points and sizes, then stacks fills and glows
 * from back to front, so the order of the calls decides what shows. Nothing is kept between calls:
 * movement comes from passing a new phase, lean or flicker for each frame. Coordinates run
 * upwards, with the flame standing on its base point.
 */
#include <cmath>

#include "Art.h"

namespace kw::art {

namespace {

// A teardrop flame body whose tip wavers with the phase.
Shape FlameShape(glm::vec2 base, float h, float w, float phase, float lean) {
  const float r = w / 2;
  // Raised by its own radius so that the round end of the capsule rests on base instead of hanging
  // below it.
  const glm::vec2 bulb = base + glm::vec2(0, r);
  const glm::vec2 tip = base + glm::vec2(lean * h + std::sin(phase) * w * 0.08f, h);
  Shape body = Capsule(bulb, tip, r, 1.0f);
  // Two side tongues, out of step with the main tip.
  const glm::vec2 left = base + glm::vec2(-r * 0.55f + lean * h * 0.5f, h * (0.62f + 0.06f * std::sin(phase + 2.1f)));
  const glm::vec2 right = base + glm::vec2(r * 0.6f + lean * h * 0.6f, h * (0.55f + 0.07f * std::sin(phase + 4.2f)));
  body = Union(body, Capsule(bulb + glm::vec2(-r * 0.3f, 0), left, r * 0.55f, 0.8f), r * 0.35f);
  body = Union(body, Capsule(bulb + glm::vec2(r * 0.3f, 0), right, r * 0.5f, 0.8f), r * 0.35f);
  const float baseY = base.y;
  // The sideways wave is scaled by up, 0 at the base and 1 at height h, so the foot stays put
  // while the tip moves by up to 0.06 w. Height divides here and must not be zero. Phase enters
  // only through sines, so a full turn of it brings the same shape back.
  return Warp(
      body,
      [=](glm::vec2 p) {
        const float up = std::clamp((p.y - baseY) / h, 0.0f, 1.0f);
        return glm::vec2(std::sin(p.y * 0.11f + phase * 1.0f) * w * 0.06f * up, 0);
      },
      w * 0.07f);
}

}  // namespace

void DrawFlame(Canvas& c, glm::vec2 base, const FlameLook& f) {
  const float h = f.height, w = f.width;
  c.Glow(base + glm::vec2(0, h * 0.4f), h * 0.95f, WithAlpha(pal::kFireAmber, f.glow));
  const Shape outer = FlameShape(base, h, w, f.phase, f.lean);
  c.Fill(Grow(outer, 1.5f), WithAlpha(pal::kFireRed, 0.85f));
  c.Fill(outer, Linear(base, base + glm::vec2(0, h), Stops{{0, pal::kFireRed}, {0.35f, pal::kFireOrange}, {1, pal::kFireRed}}));
  // The phase runs 0.8 ahead of the outer layer so that the two bodies do not waver as one.
  const Shape mid = FlameShape(base + glm::vec2(0, 2), h * 0.78f, w * 0.78f, f.phase + 0.8f, f.lean * 0.8f);
  c.Fill(mid, Linear(base, base + glm::vec2(0, h * 0.8f), Stops{{0, pal::kFireAmber}, {0.6f, pal::kFireOrange}, {1, pal::kFireOrange}}));
  const Shape inner = Capsule(base + glm::vec2(0, w * 0.36f), base + glm::vec2(f.lean * h * 0.4f, h * 0.52f), w * 0.3f, 1.5f);
  c.Fill(inner, Linear(base, base + glm::vec2(0, h * 0.5f), pal::kFireCore, pal::kFireYellow));
  c.Glow(base + glm::vec2(0, w * 0.4f), w * 0.45f, WithAlpha(pal::kFireCore, 0.5f), Blend::Add);
  if (!f.face) return;
  const glm::vec2 eyes = base + glm::vec2(w * f.lookX + f.lean * h * 0.3f, w * 0.55f);
  const float gap = w * 0.17f;
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec2 e = eyes + glm::vec2(side * gap, 0);
    if (f.blink) {
      c.Fill(Line(e - glm::vec2(w * 0.07f, 0), e + glm::vec2(w * 0.07f, 0), 2.2f), Rgb(0x3a1406));
    } else {
      c.Fill(Ellipse(e, glm::vec2(w * 0.075f, w * 0.11f)), Rgb(0x2a0e04));
      c.Fill(Circle(e + glm::vec2(w * 0.025f, w * 0.04f), w * 0.03f), pal::kFireCore);
    }
  }
  // A small content smile under the eyes.
  const glm::vec2 m = eyes + glm::vec2(0, -w * 0.16f);
  // The box spans from 0.08 w below m to 0.04 w above it, while the ring's centre sits 0.06 w
  // above, so only the lower arc is left as a mouth.
  c.Fill(Intersect(Stroke(Circle(m + glm::vec2(0, w * 0.06f), w * 0.1f), 2.0f), Box(m - glm::vec2(0, w * 0.02f), glm::vec2(w * 0.14f, w * 0.06f))),
         Rgb(0x3a1406));
}

void DrawWoodStick(Canvas& c, glm::vec2 a, glm::vec2 b, float ra, float rb, uint32_t seed, float ember) {
  const Shape stick = Capsule(a, b, ra, rb);
  // The ends a and b must differ: a zero length has no direction, and len divides further down.
  const glm::vec2 along = glm::normalize(b - a);
  const glm::vec2 across(-along.y, along.x);
  const Paint bark = Grain(Linear(a - across * ra, a + across * ra, Stops{{0, pal::kBark3}, {0.45f, pal::kBark2}, {1, pal::kBark0}}),
                           WithAlpha(pal::kBark0, 0.8f), glm::vec2(3, 14), 0.6f, seed);
  c.FillOutlined(stick, bark, pal::kInk, 2);
  // A knot and a sheen on the lit side.
  const glm::vec2 knot = glm::mix(a, b, 0.4f) + across * ra * 0.2f;
  c.Fill(Ellipse(knot, glm::vec2(ra * 0.35f, ra * 0.5f)), pal::kBark0, Blend::Atop);
  c.Fill(Capsule(a + across * ra * 0.45f, b + across * rb * 0.45f, ra * 0.18f, rb * 0.15f), WithAlpha(pal::kBark3, 0.5f), Blend::Atop);
  if (ember <= 0) return;
  const float len = glm::length(b - a);
  c.Fill(stick, Paint([=](glm::vec2 p) {
           const float t = glm::dot(p - a, along) / len;
           // Only the last 28% of the length heats up: at t = 0.86 with ember 0.5, heat is 0.5 *
           // 0.5 = 0.25. Heat is also the alpha, so the bark shows through where it is low.
           const float heat = std::clamp((t - 0.72f) / 0.28f, 0.0f, 1.0f) * ember;
           return WithAlpha(Mix(pal::kBark0, pal::kEmber, heat), heat);
         }),
         Blend::Atop);
  c.Glow(b, rb * 2.6f, WithAlpha(pal::kFireAmber, 0.5f * ember), Blend::Add);
}

void DrawLanternLight(Canvas& c, glm::vec2 centre, float radius, float flicker) {
  c.Glow(centre, radius * 2.4f, WithAlpha(pal::kFireAmber, 0.3f + 0.1f * flicker));
  c.Fill(Circle(centre, radius), Radial(centre, radius, Stops{{0, pal::kFireCore}, {0.5f, pal::kFireYellow}, {1, pal::kFireAmber}}));
}

}  // namespace kw::art
