#include <algorithm>
#include <cmath>
#include <string>

#include "Art.h"

// The living wood: a walking log with sprouts, idle, walking, running, eating and lying
// pickable after a meal; and the tamed one as a carried item.
namespace kw::art {
namespace {

std::string Frame(const std::string& base, int i) { return base + "_" + std::to_string(i); }

// ---- Living wood: a walking log with sprouts. 192×192, faces right.
struct WoodPose {
  float step = 0;  // -1..1
  float bob = 0;
  float mouth = 0;  // 0 shut .. 1 wide
  bool fruit = false;
  bool sleepy = false;
  float lean = 0;      // running: the log tips forward (pixels the front drops)
  bool lying = false;  // knocked out after a meal: legs tucked, flat on the ground
  float glint = -1;    // lying: 0..1 phase of the "pick me up" shimmer; < 0 none
};

void LivingWoodBody(Canvas& c, glm::vec2 o, float s, const WoodPose& pose) {
  // o: middle of the log; s: size factor.
  const glm::vec2 half = glm::vec2(58, 30) * s;
  const Shape log = Box(o, half, 28 * s, 4);
  c.FillOutlined(log,
                 Grain(Linear(o + glm::vec2(0, half.y), o - glm::vec2(0, half.y),
                              Stops{{0, pal::kBark3}, {0.4f, pal::kBark2}, {1, pal::kBark0}}),
                       WithAlpha(pal::kBark0, 0.85f), glm::vec2(16, 3) * s, 0.58f, 61),
                 pal::kInk, 2.5f);
  // The cut end facing forward, with its rings.
  const glm::vec2 end = o + glm::vec2(half.x - 10 * s, 4 * s);
  c.Fill(Ellipse(end, glm::vec2(15, 27) * s, 4), Rgb(0xc8955c), Blend::Atop);
  for (float r : {0.75f, 0.5f, 0.25f})
    c.Fill(Stroke(Ellipse(end, glm::vec2(15, 27) * s * r, 4), 1.6f * s), Rgb(0x8a5a34), Blend::Atop);
  // Sprouts on the back.
  for (int i = 0; i < 2; ++i) {
    const glm::vec2 root = o + glm::vec2(-18 + 26 * i, half.y - 4) * s;
    const glm::vec2 tip = root + glm::vec2(-6 + 10 * i, 20 + 4 * i) * s;
    c.FillOutlined(Capsule(root, tip, 3 * s, 1.5f * s), pal::kBark2, pal::kInk, 1.5f);
    c.FillOutlined(Ellipse(tip + glm::vec2(6, 2) * s, glm::vec2(8, 4) * s, 30), pal::kMoss3, pal::kInk, 1.5f);
  }
  // Face on the side, near the front.
  const glm::vec2 eye = o + glm::vec2(18, 8) * s;
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec2 e = eye + glm::vec2(side * 9, 0) * s;
    if (pose.sleepy) {
      c.Fill(Intersect(Stroke(Circle(e + glm::vec2(0, 3) * s, 5 * s), 2), Box(e, glm::vec2(6, 3) * s)),
             pal::kInk);
    } else {
      c.Fill(Circle(e, 6 * s), pal::kCream);
      c.Fill(Circle(e + glm::vec2(1.5f, -0.5f) * s, 3.5f * s), pal::kInk);
      c.Fill(Circle(e + glm::vec2(2.5f, 1) * s, 1.2f * s), pal::kCream);
    }
  }
  const glm::vec2 m = eye + glm::vec2(2, -15) * s;
  if (pose.mouth > 0.05f) {
    c.Fill(Ellipse(m, glm::vec2(9, 2 + 9 * pose.mouth) * s), Rgb(0x1a0c08));
  } else {
    c.Fill(Intersect(Stroke(Circle(m + glm::vec2(0, 6) * s, 7 * s), 2), Box(m, glm::vec2(8, 3) * s)),
           pal::kInk);
  }
}

Canvas LivingWood(const WoodPose& pose) {
  Canvas c(192, 192);
  const glm::vec2 foot(96, 10);
  c.Fill(Ellipse(foot, glm::vec2(58, 6)), WithAlpha(pal::kInk, 0.5f));
  if (pose.lying) {
    // A warm ring on the ground says "take me"; the log lies on it, fast asleep.
    const glm::vec2 o = foot + glm::vec2(0, 30 + pose.bob);
    if (pose.glint >= 0) {
      c.Glow(foot + glm::vec2(0, 8), 88,
             WithAlpha(pal::kFireAmber, 0.30f + 0.12f * std::sin(kTau * pose.glint)), Blend::Add);
      c.Fill(Stroke(Ellipse(foot + glm::vec2(0, 4), glm::vec2(70, 12)), 2.5f),
             WithAlpha(pal::kFireYellow, 0.75f));
    }
    for (float side : {-1.0f, 1.0f})  // the stubby feet, folded under and sticking out
      c.FillOutlined(Ellipse(o + glm::vec2(side * 34, -24), glm::vec2(12, 6), side * 12), pal::kBark1,
                     pal::kInk, 2);
    LivingWoodBody(c, o, 1, pose);
    if (pose.glint >= 0) {
      // Sleep bubbles rising from the cut end.
      for (int i = 0; i < 3; ++i) {
        const float t = std::fmod(pose.glint + i / 3.0f, 1.0f);
        const glm::vec2 z = o + glm::vec2(40 + 14 * t + 4 * i, 30 + 70 * t);
        c.FillOutlined(Stroke(Circle(z, 3 + 5 * t), 1.8f), WithAlpha(pal::kCream, 0.9f * (1 - t)),
                       WithAlpha(pal::kInk, 0.5f * (1 - t)), 1);
      }
      for (int i = 0; i < 4; ++i) {  // glints on the bark
        const float a = kTau * (i / 4.0f + pose.glint * 0.25f);
        const glm::vec2 g = o + glm::vec2(std::cos(a) * 48, 6 + std::sin(a) * 20);
        const float r = 3 + 2 * std::sin(kTau * (pose.glint + i * 0.25f));
        c.Fill(Union(Box(g, glm::vec2(r, 0.8f)), Box(g, glm::vec2(0.8f, r))), pal::kFireCore, Blend::Add);
      }
    }
    return c;
  }
  const glm::vec2 o = foot + glm::vec2(pose.lean * 0.6f, 62 + pose.bob);
  if (pose.lean > 0)  // dust kicked up behind a running wood
    for (int i = 0; i < 3; ++i)
      c.Fill(Circle(foot + glm::vec2(-52 - 14 * i, 8 + 5 * Hash01(i, 70) + 4 * std::abs(pose.step)),
                    7 - 1.5f * i),
             WithAlpha(pal::kAsh3, 0.45f - 0.1f * i));
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec2 hip = o + glm::vec2(side * 26, -18);
    const glm::vec2 toe =
        foot + glm::vec2(side * 28 + side * pose.step * 10, 3 + std::max(0.0f, side * pose.step) * 6);
    c.FillOutlined(Capsule(hip, toe, 9, 7), pal::kBark1, pal::kInk, 2);
    c.FillOutlined(Ellipse(toe + glm::vec2(4, 0), glm::vec2(11, 5)), pal::kBark1, pal::kInk, 2);
  }
  LivingWoodBody(c, o, 1, pose);
  if (pose.fruit) {
    const glm::vec2 f = o + glm::vec2(42, -10);
    c.FillOutlined(Circle(f, 10), Radial(f + glm::vec2(-3, 3), 12, pal::kFruit2, pal::kFruit0), pal::kInk, 2);
  }
  return c;
}

}  // namespace

void DrawLivingWood(SpriteSet& set) {
  const glm::vec2 pivot(0.5f, 10 / 192.0f);
  for (int i = 0; i < 4; ++i) {
    WoodPose p;
    p.bob = 2 * std::sin(kTau * i / 4);
    set.Add(Frame("Sprites/Enemy/LivingWood/Idle", i), LivingWood(p), pivot, kWorldPpu,
            "Living wood idle: a log creature on stubby legs; faces right.");
  }
  for (int i = 0; i < 4; ++i) {
    WoodPose p;
    p.step = std::sin(kTau * i / 4);
    p.bob = 3 * std::abs(std::cos(kTau * i / 4));
    set.Add(Frame("Sprites/Enemy/LivingWood/Walk", i), LivingWood(p), pivot, kWorldPpu,
            "Living wood walking right.");
  }
  for (int i = 0; i < 4; ++i) {
    WoodPose p;
    p.step = 1.6f * std::sin(kTau * i / 4);
    p.bob = 6 * std::abs(std::cos(kTau * i / 4));
    p.lean = 10;
    p.mouth = 0.3f;
    set.Add(Frame("Sprites/Enemy/LivingWood/Run", i), LivingWood(p), pivot, kWorldPpu,
            "Living wood running right (chasing fruit, fleeing): long strides, mouth open, dust behind.");
  }
  for (int i = 0; i < 4; ++i) {
    WoodPose p;
    p.lying = true;
    p.sleepy = true;
    p.bob = i % 2 ? -1 : 0;
    p.glint = i / 4.0f;
    set.Add(Frame("Sprites/Enemy/LivingWood/Lie", i), LivingWood(p), pivot, kWorldPpu,
            "Living wood lying still after a meal, pickable: asleep on a glowing ring, glints and sleep "
            "bubbles.");
  }
  const float mouth[] = {0.9f, 0.1f, 0.6f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    WoodPose p;
    p.mouth = mouth[i];
    p.fruit = i == 0;
    p.bob = i % 2 ? -2 : 0;
    set.Add(Frame("Sprites/Enemy/LivingWood/Eat", i), LivingWood(p), pivot, kWorldPpu,
            "Living wood eating a red fruit: bite (0), chew (1-3).");
  }
  Canvas item(128, 128);
  WoodPose p;
  p.sleepy = true;
  LivingWoodBody(item, glm::vec2(64, 60), 0.9f, p);
  set.Add("Sprites/Items/LivingWood", ItemRim(std::move(item)), glm::vec2(0.5f), kItemPpu,
          "A tamed living wood as a carried item: the log asleep, legs tucked.");
}

}  // namespace kw::art
