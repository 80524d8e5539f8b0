// The bush enemy: a thorny shrub with glowing eyes. 128×128, 128 px/unit.
#include <algorithm>
#include <cmath>
#include <string>

#include "Art.h"

namespace kw::art {
namespace {

std::string Frame(const std::string& base, int i) { return base + "_" + std::to_string(i); }

struct BushPose {
  float facing = 1;    // +1 right, -1 left (mirrored)
  bool front = false;  // eyes in the middle: looking at the viewer, no side to face
  float squash = 1;    // y scale (x scales the other way)
  float lean = 0;      // degrees, + leans back
  float eyes = 1;      // 1 open, 0 shut, above 1 flaring
  bool arm = false;    // the thorn arm is out
  float reach = 0;     // 0 cocked high behind .. 1 lashed forward
  float step = 0;      // -1..1, feet
  float lift = 0;      // hop height in pixels
  float bristle = 1;   // thorn length factor
  float wilt = 0;      // 0 green .. 1 grey and limp (worn out)
};

Canvas Bush(const BushPose& pose) {
  Canvas c(128, 128);
  const glm::vec2 foot(64, 8 + pose.lift);
  const glm::vec2 scale(pose.facing / std::sqrt(pose.squash), pose.squash);
  auto place = [&](const Shape& s) { return Transform(s, foot, pose.lean * pose.facing, scale); };
  c.Fill(Ellipse(glm::vec2(64, 8), glm::vec2(34 - pose.lift, 5)), WithAlpha(pal::kInk, 0.5f));
  // Feet: little root stubs.
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec2 hip = foot + glm::vec2(side * 14, 16);
    const glm::vec2 toe =
        foot + glm::vec2(side * 16 + side * pose.step * 6, 2 + std::max(0.0f, side * pose.step) * 4);
    c.FillOutlined(place(Capsule(hip, toe, 6, 4)), pal::kBark1, pal::kInk, 2);
  }
  // The thorn arm: cocked up behind the body, then lashed forward across it.
  auto drawArm = [&] {
    const float a = glm::radians(glm::mix(125.0f, -12.0f, pose.reach));
    const glm::vec2 root = foot + glm::vec2(10, 56);
    const glm::vec2 tip = root + glm::vec2(std::cos(a), std::sin(a)) * (54 - 6 * pose.reach);
    c.FillOutlined(place(Capsule(root, tip, 8, 3)), Mix(pal::kMoss1, pal::kBark2, 0.3f), pal::kInk, 2.5f);
    for (float t : {0.3f, 0.55f, 0.8f}) {
      const glm::vec2 p = glm::mix(root, tip, t);
      const glm::vec2 d = glm::normalize(tip - root), n(-d.y, d.x);
      for (float side : {-1.0f, 1.0f})
        c.FillOutlined(place(Polygon({p - d * 4.0f, p + d * 4.0f, p + side * n * 13.0f + d * 4.0f})), pal::kCream, pal::kInk, 1.5f);
    }
    // The lash leaves a bright swoosh in front.
    if (pose.reach > 0.6f) {
      const glm::vec2 centre = foot + glm::vec2(20, 48);
      const Shape arc = Intersect(Stroke(Circle(centre, 50), 9 * pose.reach), Box(centre + glm::vec2(38, 2), glm::vec2(20, 34)));
      c.Fill(place(arc), WithAlpha(Rgb(0xf4ffb0), 0.75f * pose.reach));
    }
  };
  const bool armInFront = pose.arm && pose.reach >= 0.5f;
  if (pose.arm && !armInFront) drawArm();
  // The body: a smooth lump of leaf clusters with a ragged, leafy edge.
  const glm::vec2 o = foot + glm::vec2(0, 44);
  Shape body = Union({Circle(o + glm::vec2(-22, -6), 22), Circle(o + glm::vec2(20, -8), 22),
                      Circle(o + glm::vec2(-6, 14), 24), Circle(o + glm::vec2(16, 12), 18),
                      Ellipse(o + glm::vec2(0, -16), glm::vec2(38, 16))},
                     8);
  body = Warp(
      body,
      [](glm::vec2 p) { return glm::vec2(Fbm(p / 6.0f, 2, 5) - 0.5f, Fbm(p / 6.0f, 2, 9) - 0.5f) * 9.0f; },
      5);
  body = Baked(place(body));
  // Thorns poking out of the edge; they droop when it is worn out.
  for (int i = 0; i < 9; ++i) {
    const float a = glm::radians(20.0f + 140.0f * i / 8 - 25 * pose.wilt);
    const glm::vec2 dir(std::cos(a), std::sin(a));
    const glm::vec2 p = o + dir * glm::vec2(38, 32);
    c.Fill(place(Polygon({p - glm::vec2(dir.y, -dir.x) * 4.0f, p + glm::vec2(dir.y, -dir.x) * 4.0f,
                          p + dir * (11.0f * pose.bristle)})),
           Mix(pal::kAsh3, pal::kAsh1, pose.wilt));
  }
  const glm::vec4 top = Mix(pal::kMoss3, pal::kAsh2, pose.wilt),
                  bottom = Mix(pal::kMoss0, pal::kAsh0, pose.wilt);
  c.FillOutlined(body, Noisy(Linear(o + glm::vec2(0, 36), o - glm::vec2(0, 36), top, bottom), 7, 0.35f, 21),
                 pal::kInk, 2.5f);
  // Leaf clusters catching the light on the top.
  for (int i = 0; i < 14; ++i) {
    const glm::vec2 p = o + glm::vec2(Hash01(i, 1) * 64 - 32, Hash01(i, 2) * 50 - 18);
    c.Fill(place(Ellipse(p, glm::vec2(5, 3), Hash01(i, 3) * 180)),
           WithAlpha(Mix(pal::kMoss3, pal::kAsh3, pose.wilt), 0.8f), Blend::Atop);
  }
  // Eyes: slanted slits of yellow light, wide apart when looking at the viewer.
  const glm::vec2 eye = o + glm::vec2(pose.front ? 0 : 12, 0);
  const float apart = pose.front ? 13 : 11;
  const float open = std::min(pose.eyes, 1.0f);
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec2 e = eye + glm::vec2(side * apart, 0);
    if (pose.eyes > 0.1f) {
      c.Fill(place(Circle(e, 9 + 4 * std::max(0.0f, pose.eyes - 1))),
             WithAlpha(Rgb(0xe8ff60), 0.25f + 0.3f * std::max(0.0f, pose.eyes - 1)));
      c.Fill(place(Ellipse(e, glm::vec2(6, 4 * open + 0.5f), side * -18)), Rgb(0xeaff7a));
      c.Fill(place(Circle(e + glm::vec2(pose.front ? 0 : 1.5f, 0), 1.8f * open)), pal::kInk);
    } else {
      c.Fill(place(Line(e - glm::vec2(5, 1), e + glm::vec2(5, -1), 2)), pal::kInk);
    }
    // Brow: angry, or sagging when worn out.
    const float slant = pose.wilt > 0.5f ? -2.0f : 2.0f;
    c.Fill(place(Line(e + glm::vec2(-7, 7 + side * slant), e + glm::vec2(7, 7 - side * slant), 3)),
           pal::kInk);
  }
  // Jagged mouth, wide open while striking.
  const glm::vec2 m = eye + glm::vec2(0, -14);
  const float gape = pose.arm ? 2 + 7 * std::max(pose.reach, 0.5f) : 2;
  c.Fill(place(Polygon({m + glm::vec2(-12, 2), m + glm::vec2(-7, -1), m + glm::vec2(-3, 2),
                        m + glm::vec2(1, -1), m + glm::vec2(5, 2), m + glm::vec2(9, -1), m + glm::vec2(12, 2),
                        m + glm::vec2(6, -gape), m + glm::vec2(-6, -gape)})),
         Rgb(0x12080a));
  if (armInFront) drawArm();
  return c;
}

}  // namespace

void DrawBush(SpriteSet& set) {
  const glm::vec2 pivot(0.5f, 8 / 128.0f);
  for (int i = 0; i < 4; ++i) {
    BushPose p;
    p.front = true;
    p.eyes = i == 2 ? 0.6f : 0.3f;
    p.squash = 1 + 0.035f * std::sin(kTau * i / 4);
    set.Add(Frame("Sprites/Enemy/Bush/Idle", i), Bush(p), pivot, kWorldPpu,
            "Bush enemy sitting still: a shrub watching through narrow glowing slits, breathing.");
  }
  for (int i = 0; i < 4; ++i) {
    BushPose p;
    const float s = std::sin(kTau * i / 4);
    p.front = true;
    p.step = s;
    p.lift = 4 * std::abs(s);
    p.squash = 1 - 0.05f * std::abs(s);
    set.Add(Frame("Sprites/Enemy/Bush/Walk", i), Bush(p), pivot, kWorldPpu,
            "Bush patrolling: hops on its root feet, eyes open.");
  }
  for (const float facing : {1.0f, -1.0f}) {
    for (int i = 0; i < 4; ++i) {
      BushPose p;
      const float s = std::sin(kTau * i / 4);
      p.facing = facing;
      p.step = s;
      p.lift = 7 * std::abs(s);
      p.squash = 1 - 0.07f * std::abs(s);
      p.lean = -10;
      p.bristle = 1.2f;
      set.Add(Frame(facing > 0 ? "Sprites/Enemy/Bush/Run" : "Sprites/Enemy/Bush/RunLeft", i), Bush(p), pivot,
              kWorldPpu,
              facing > 0 ? "Bush chasing right: leans in, thorns up, long hops."
                         : "Bush chasing left (the mirror of Run).");
    }
  }
  // Wind-up 0-3 (rears back, thorns bristle, eyes flare), lash 4 (the hit), follow-through 5,
  // recover 6. Faces left: the bush's "Flip" at rest faces left.
  const float reach[] = {0.0f, 0.0f, 0.0f, 0.05f, 1.0f, 0.9f, 0.35f};
  const float lean[] = {5, 10, 14, 16, -14, -10, -2};
  const float squash[] = {0.96f, 0.92f, 0.89f, 0.87f, 1.08f, 1.04f, 1.0f};
  const float eyes[] = {1.1f, 1.3f, 1.5f, 1.6f, 1.2f, 1.0f, 1.0f};
  for (int i = 0; i < 7; ++i) {
    BushPose p;
    p.facing = -1;
    p.arm = true;
    p.reach = reach[i];
    p.lean = lean[i];
    p.squash = squash[i];
    p.eyes = eyes[i];
    p.bristle = i < 4 ? 1.2f + 0.12f * i : 1.2f;
    set.Add(Frame("Sprites/Enemy/Bush/StrikeLeft", i), Bush(p), pivot, kWorldPpu,
            "Bush strike, facing left: wind-up (0-3), the lash (4, the hit lands), follow-through (5), "
            "recover (6).");
  }
  for (int i = 0; i < 4; ++i) {
    BushPose p;
    p.front = true;
    p.eyes = 0;
    p.wilt = 0.8f;
    p.bristle = 0.6f;
    p.squash = 0.84f + 0.025f * std::sin(kTau * i / 4);
    set.Add(Frame("Sprites/Enemy/Bush/Rest", i), Bush(p), pivot, kWorldPpu,
            "Bush worn out after a chase (the time it can be hurt): grey, slumped, thorns limp, eyes shut, "
            "panting.");
  }
}

}  // namespace kw::art
