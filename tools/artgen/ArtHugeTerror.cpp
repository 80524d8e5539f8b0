// The huge terror: a towering shadow with one glowing eye. 512×512 at 128 px/unit, about
// 3.5 units tall.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Art.h"

namespace kw::art {
namespace {

std::string Frame(const std::string& base, int i) { return base + "_" + std::to_string(i); }

// Everything that changes between frames. The defaults give a calm figure facing right, so a
// caller sets only what differs.
struct TerrorPose {
  float facing = 1;  // +1 right, -1 left (mirrored)
  float phase = 0;
  float stretch = 1;  // x stretch while dashing
  float rear = 1;     // y stretch while rearing up to charge
  float lean = 0;     // degrees, - leans forward
  float eyeOpen = 1;  // above 1: flaring
  float bob = 0;      // pixels, walking
  float aura = 0;     // 0..1, the red glow of a charge
  bool dash = false;
};

Canvas Terror(const TerrorPose& pose) {
  Canvas c(512, 512);
  const float f = pose.facing;
  // Bobbing lifts the body and the centre that place() turns around, while the ground shadow keeps
  // its own fixed height.
  const glm::vec2 foot(256, 20 + pose.bob);
  // A negative x scale mirrors the figure about the foot. All body parts can therefore be laid out
  // facing right, and the lean is multiplied by f as well so that a negative value still means
  // forward.
  const glm::vec2 scale(f * pose.stretch, pose.rear / std::sqrt(pose.stretch));
  auto place = [&](const Shape& s) { return Transform(s, foot, pose.lean * f, scale); };
  c.Fill(Ellipse(glm::vec2(256, 22), glm::vec2(180 * pose.stretch, 16)), WithAlpha(pal::kInk, 0.55f));
  if (pose.aura > 0)
    c.Glow(glm::vec2(256, 230), 250, WithAlpha(pal::kFireRed, 0.45f * pose.aura), Blend::Add);
  if (pose.dash)
    for (int i = 0; i < 6; ++i) {
      const float y = 90 + 50 * i + 10 * Hash01(i, 77);
      const float x0 = 10 + 30 * Hash01(i, 78), x1 = 120 + 40 * Hash01(i, 79);
      // Streaks skip place(), so they are mirrored by hand: 20 to 130 becomes 492 to 382. The thin
      // end stays outermost on both sides.
      const float a = f > 0 ? x0 : 512 - x0, b = f > 0 ? x1 : 512 - x1;
      c.Fill(Capsule(glm::vec2(a, y), glm::vec2(b, y + 4), 1, 5), WithAlpha(pal::kDusk2, 0.5f));
    }
  const float ph = pose.phase;
  std::vector<Shape> parts = {Ellipse(foot + glm::vec2(0, 200), glm::vec2(170, 150)),
                              Ellipse(foot + glm::vec2(20, 330), glm::vec2(110, 90)),
                              Ellipse(foot + glm::vec2(0, 80), glm::vec2(150, 70))};
  // Ragged tendrils trailing to the ground (and back, in a dash).
  for (int i = 0; i < 7; ++i) {
    const float x = -140 + 280.0f * i / 6;
    // The backward pull of 40 is applied before mirroring, so it trails behind the figure
    // whichever way it faces.
    const float sway = std::sin(ph + i * 1.3f) * 10 - (pose.dash ? 40 : 0);
    // The tips are given in canvas coordinates, 24 to 30 pixels up, and do not include bob. The
    // body can rise in a walk while the tendrils keep dragging along the ground.
    parts.push_back(
        Capsule(foot + glm::vec2(x, 90), glm::vec2(256 + x * 1.1f + sway, 24 + 6 * Hash01(i, 5)), 34, 4));
  }
  // Horns.
  parts.push_back(Capsule(foot + glm::vec2(-50, 380), foot + glm::vec2(-120, 470), 26, 3));
  parts.push_back(Capsule(foot + glm::vec2(80, 385), foot + glm::vec2(150, 468), 24, 3));
  Shape body = Union(parts, 30);
  body = Warp(
      body,
      [ph](glm::vec2 p) {
        return glm::vec2(Fbm(p / 22.0f + glm::vec2(ph * 0.3f, 0), 3, 31) - 0.5f,
                         Fbm(p / 22.0f, 3, 37) - 0.5f) *
               26.0f;
      },
      14);
  // Body is in canvas space from here on. The rim light further down subtracts a copy shrunk by 3%
  // towards the foot, which leaves a band of about 14 pixels at 460 up and almost none near the
  // ground.
  body = Baked(place(body));
  c.Glow(foot + glm::vec2(0, 220), 260, WithAlpha(pal::kDusk1, 0.35f));
  c.FillOutlined(body,
                 Noisy(Linear(foot + glm::vec2(0, 460), foot,
                              Stops{{0, pal::kDusk1}, {0.4f, Rgb(0x1a1230)}, {1, Rgb(0x0c0818)}}),
                       18, 0.3f, 41),
                 pal::kInk, 3);
  // A cold rim light along the top (red while charging).
  c.Fill(Subtract(body, Transform(body, foot, 0, glm::vec2(0.97f, 0.97f))),
         WithAlpha(Mix(pal::kDusk3, pal::kFireOrange, pose.aura), 0.55f + 0.3f * pose.aura), Blend::Atop);
  // Faint ember-like specks in the dark body.
  for (int i = 0; i < 20; ++i) {
    const glm::vec2 p = foot + glm::vec2(Hash01(i, 50) * 260 - 130, 60 + Hash01(i, 51) * 300);
    c.Fill(place(Circle(p, 1.5f + 2 * Hash01(i, 52))), WithAlpha(Rgb(0xff6040), 0.35f + 0.4f * pose.aura),
           Blend::Atop);
  }
  // The eye.
  const glm::vec2 eye = foot + glm::vec2(55, 300);
  // One input drives two effects: up to 1 it opens the lid, with a floor of 0.08 so the eye keeps
  // some height, and the part above 1 becomes flare. An eyeOpen of 1.9 gives open 1 and flare 0.9.
  const float open = std::max(std::min(pose.eyeOpen, 1.0f), 0.08f);
  const float flare = std::max(0.0f, pose.eyeOpen - 1);
  // The posed centre of the eye, needed by the glow and the iris gradient, which do not pass
  // through place(). Facing left, the eye moves from x = 311 to about 201, so a gradient left at
  // the unposed point would miss the iris.
  const glm::vec2 eyeAt = place(Circle(eye, 1)).lo + glm::vec2(1);
  c.Glow(eyeAt, 120 + 120 * flare, WithAlpha(Rgb(0xff7a2a), 0.45f + 0.4f * flare), Blend::Add);
  const float size = 1 + 0.25f * flare;
  c.Fill(place(Ellipse(eye, glm::vec2(52, 40 * open) * size)), pal::kInk);
  c.Fill(place(Ellipse(eye, glm::vec2(44, 33 * open) * size)), Radial(eyeAt, 44 * size,
                                                                      Stops{{0, pal::kFireCore},
                                                                            {0.35f, pal::kFireYellow},
                                                                            {0.8f, pal::kFireOrange},
                                                                            {1, pal::kFireRed}}));
  // Flare narrows the slit, from 7 to about 3.9 at 0.9, while the iris around it grows.
  c.Fill(place(Ellipse(eye + glm::vec2(6, 0), glm::vec2(7 * (1 - 0.5f * flare), 30 * open))), Rgb(0x1a0604));
  c.Fill(place(Circle(eye + glm::vec2(-14, 14 * open), 6 * open)), WithAlpha(pal::kFireCore, 0.9f));
  return c;
}

}  // namespace

void DrawHugeTerror(SpriteSet& set) {
  // The foot height without bob, so walking frames rise above the pivot instead of shifting it.
  const glm::vec2 pivot(0.5f, 20 / 512.0f);
  for (int i = 0; i < 4; ++i) {
    TerrorPose p;
    p.phase = kTau * i / 4;
    p.eyeOpen = i == 3 ? 0.6f : 1;
    set.Add(Frame("Sprites/Enemy/HugeTerror/Idle", i), Terror(p), pivot, kWorldPpu,
            "Huge terror standing: a towering shadow, tendrils swaying, one glowing eye; faces right.");
  }
  // Walk, charge and dash are drawn once for each side, the left set with "Left" before the frame
  // number, as in WalkLeft_0. The idle frames above exist only facing right.
  for (const float facing : {1.0f, -1.0f}) {
    const std::string side = facing > 0 ? "" : "Left";
    for (int i = 0; i < 4; ++i) {
      TerrorPose p;
      p.facing = facing;
      p.phase = kTau * i / 4 * 1.5f;
      p.lean = -4;
      // The absolute sine gives 0, 6, 0, 6, which is two rises in each four-frame cycle.
      p.bob = 6 * std::abs(std::sin(kTau * i / 4));
      set.Add(Frame("Sprites/Enemy/HugeTerror/Walk" + side, i), Terror(p), pivot, kWorldPpu,
              facing > 0 ? "Huge terror wandering right: leans in, bobs, tendrils dragging."
                         : "Huge terror wandering left.");
    }
    // The charge, 2 s at 4 frames a second: rears up with its eye flaring and a red glow
    // (0-5), then crouches to spring (6-7).
    const float rear[] = {1.02f, 1.05f, 1.08f, 1.1f, 1.12f, 1.12f, 0.94f, 0.9f};
    // Read in step with rear, one entry per charge frame. Positive values tip the figure back
    // during the wind-up; the last two swing it forward as rear drops below 1.
    const float lean[] = {4, 7, 9, 10, 11, 11, -6, -10};
    for (int i = 0; i < 8; ++i) {
      TerrorPose p;
      p.facing = facing;
      p.phase = kTau * i / 8;
      p.rear = rear[i];
      p.lean = lean[i];
      p.eyeOpen = 1.2f + 0.1f * i;
      // Climbs from 0.3 to exactly 1.0 on frame 7, the top of its range, while eyeOpen climbs from
      // 1.2 to 1.9. More frames would need a smaller step.
      p.aura = 0.3f + 0.1f * i;
      set.Add(Frame("Sprites/Enemy/HugeTerror/Charge" + side, i), Terror(p), pivot, kWorldPpu,
              facing > 0 ? "Huge terror charging a dash to the right (2 s): rears up, eye flaring, red glow; "
                           "crouches (6-7)."
                         : "Huge terror charging a dash to the left.");
    }
    for (int i = 0; i < 4; ++i) {
      TerrorPose p;
      p.facing = facing;
      p.phase = kTau * i / 4 * 2;
      p.stretch = 1.14f;
      p.lean = -9;
      p.eyeOpen = 0.55f;
      // A faint remainder of the charge glow; with eyeOpen below 1 there is no flare to go with
      // it.
      p.aura = 0.2f;
      p.dash = true;
      set.Add(Frame("Sprites/Enemy/HugeTerror/Dash" + side, i), Terror(p), pivot, kWorldPpu,
              facing > 0 ? "Huge terror dashing right: stretched forward, eye narrowed, speed streaks behind."
                         : "Huge terror dashing left.");
    }
  }
}

}  // namespace kw::art
