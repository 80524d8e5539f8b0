/*
 * Renders the animation frames of two enemies and adds them to a sprite set. For each frame a pose
 * struct is filled from the frame index, a drawing function turns it into a fresh canvas, and the
 * canvas is added under a numbered name with its pivot. Shapes are laid out upright around a foot
 * point and then bent into the pose by a local place() helper. Noise seeds and hash inputs do not
 * depend on the frame, so leaves, specks and streaks keep their layout through an animation. Paint
 * order matters: Atop fills need the body beneath them.
 */
#include <cmath>
#include <string>

#include "Art.h"

namespace kw::art {
namespace {

std::string Frame(const std::string& base, int i) { return base + "_" + std::to_string(i); }

// ---- Bush: a thorny shrub with angry glowing eyes. 128×128, faces right.
struct BushPose {
  float squash = 1;    // y scale (x scales the other way)
  float lean = 0;      // degrees, + leans back (left)
  float eyes = 1;      // 1 open, 0 shut
  float reach = 0;     // 0..1, the thorn arm swinging out
  float step = 0;      // -1..1, feet
  float lift = 0;      // hop height in pixels
};

Canvas Bush(const BushPose& pose) {
  Canvas c(128, 128);
  // The lift raises everything hung on foot, but the shadow below keeps its fixed height and only
  // narrows, from 34 to 30 at a lift of 4, which reads as leaving the ground.
  const glm::vec2 foot(64, 8 + pose.lift);
  // Squash must be above zero. Width grows as height shrinks: 0.9 gives an x scale of about 1.05.
  const glm::vec2 scale(1 / std::sqrt(pose.squash), pose.squash);
  // Squash and lean pivot on foot, so the ground contact holds still while the top moves. Shapes
  // that belong to the bush go through here once.
  auto place = [&](const Shape& s) { return Transform(s, foot, pose.lean, scale); };
  c.Fill(Ellipse(glm::vec2(64, 8), glm::vec2(34 - pose.lift, 5)), WithAlpha(pal::kInk, 0.5f));
  // Feet: little root stubs.
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec2 hip = foot + glm::vec2(side * 14, 16);
    // At step 1 both toes spread to 22 from the centre and only the right one rises, by 4; at -1
    // they draw in to 10 and the left one rises.
    const glm::vec2 toe = foot + glm::vec2(side * 16 + side * pose.step * 6, 2 + std::max(0.0f, side * pose.step) * 4);
    c.FillOutlined(place(Capsule(hip, toe, 6, 4)), pal::kBark1, pal::kInk, 2);
  }
  // Thorn arm behind the body, swinging forward on a strike.
  if (pose.reach > 0) {
    // The arm drops from 60 degrees to -10 as it lengthens from 30 to 52 pixels; at reach 0.55 it
    // stands at 21.5 degrees and is about 42 long.
    const float a = glm::radians(glm::mix(60.0f, -10.0f, pose.reach));
    const glm::vec2 root = foot + glm::vec2(14, 48);
    const glm::vec2 tip = root + glm::vec2(std::cos(a), std::sin(a)) * (30 + 22 * pose.reach);
    c.FillOutlined(place(Capsule(root, tip, 5, 2)), pal::kMoss1, pal::kInk, 2);
    for (float t : {0.4f, 0.7f}) {
      const glm::vec2 p = glm::mix(root, tip, t);
      c.Fill(place(Polygon({p + glm::vec2(-3, 2), p + glm::vec2(3, 2), p + glm::vec2(1, 10)})), pal::kAsh3);
    }
  }
  // The body: a smooth lump of leaf clusters with a ragged, leafy edge.
  const glm::vec2 o = foot + glm::vec2(0, 44);
  Shape body = Union({Circle(o + glm::vec2(-22, -6), 22), Circle(o + glm::vec2(20, -8), 22), Circle(o + glm::vec2(-6, 14), 24),
                      Circle(o + glm::vec2(16, 12), 18), Ellipse(o + glm::vec2(0, -16), glm::vec2(38, 16))},
                     8);
  // Subtracting 0.5 centres the noise so the edge is pushed both in and out. The two seeds differ,
  // otherwise x and y would shift together along a diagonal.
  body = Warp(body, [](glm::vec2 p) {
    return glm::vec2(Fbm(p / 6.0f, 2, 5) - 0.5f, Fbm(p / 6.0f, 2, 9) - 0.5f) * 9.0f;
  }, 5);
  // Posed after the warp, so the ragged edge moves with the bush. From here on body is in canvas
  // space and must not go through place() again.
  body = Baked(place(body));
  // Thorns poking out of the edge.
  for (int i = 0; i < 9; ++i) {
    // Nine thorns fan over the upper side from 20 to 160 degrees, 17.5 apart. They are painted
    // before the body, which then hides their bases.
    const float a = glm::radians(20.0f + 140.0f * i / 8);
    const glm::vec2 dir(std::cos(a), std::sin(a));
    const glm::vec2 p = o + dir * glm::vec2(38, 32);
    c.Fill(place(Polygon({p - glm::vec2(dir.y, -dir.x) * 4.0f, p + glm::vec2(dir.y, -dir.x) * 4.0f, p + dir * 11.0f})), pal::kAsh2);
  }
  c.FillOutlined(body, Noisy(Linear(o + glm::vec2(0, 36), o - glm::vec2(0, 36), pal::kMoss3, pal::kMoss0), 7, 0.35f, 21), pal::kInk, 2.5f);
  // Leaf clusters catching the light on the top.
  for (int i = 0; i < 14; ++i) {
    // Leaves scatter up to 32 to either side and from 18 below o to 32 above; some miss the
    // outline, and Atop keeps those from painting on empty canvas.
    const glm::vec2 p = o + glm::vec2(Hash01(i, 1) * 64 - 32, Hash01(i, 2) * 50 - 18);
    c.Fill(place(Ellipse(p, glm::vec2(5, 3), Hash01(i, 3) * 180)), WithAlpha(pal::kMoss3, 0.8f), Blend::Atop);
  }
  // Eyes: slanted slits of yellow light.
  const glm::vec2 eye = o + glm::vec2(12, 0);
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec2 e = eye + glm::vec2(side * 11, 0);
    // Below this limit the slit and pupil would shrink to almost nothing, so a closed lid is drawn
    // as a line instead.
    if (pose.eyes > 0.1f) {
      c.Fill(place(Circle(e, 9)), WithAlpha(Rgb(0xe8ff60), 0.25f));
      c.Fill(place(Ellipse(e, glm::vec2(6, 4 * pose.eyes + 0.5f), side * -18)), Rgb(0xeaff7a));
      c.Fill(place(Circle(e + glm::vec2(1.5f, 0), 1.8f * pose.eyes)), pal::kInk);
    } else {
      c.Fill(place(Line(e - glm::vec2(5, 1), e + glm::vec2(5, -1), 2)), pal::kInk);
    }
    // Angry brow.
    c.Fill(place(Line(e + glm::vec2(-7, 7 + side * 2), e + glm::vec2(7, 7 - side * 2), 3)), pal::kInk);
  }
  // Jagged mouth, wider while striking.
  const glm::vec2 m = eye + glm::vec2(0, -14);
  const float open = 2 + 6 * pose.reach;
  // The first seven points zigzag between 2 and -1 to form the teeth; the last two make the flat
  // lower lip. Since open is at least 2, the lip stays below the teeth.
  c.Fill(place(Polygon({m + glm::vec2(-12, 2), m + glm::vec2(-7, -1), m + glm::vec2(-3, 2), m + glm::vec2(1, -1), m + glm::vec2(5, 2),
                        m + glm::vec2(9, -1), m + glm::vec2(12, 2), m + glm::vec2(6, -open), m + glm::vec2(-6, -open)})),
         Rgb(0x12080a));
  return c;
}

void DrawBush(SpriteSet& set) {
  // Matches the foot height of 8 pixels without lift, so a hopping frame rises above the pivot.
  const glm::vec2 pivot(0.5f, 8 / 128.0f);
  for (int i = 0; i < 4; ++i) {
    BushPose p;
    p.squash = 1 + 0.035f * std::sin(kTau * i / 4);
    set.Add(Frame("Sprites/Enemy/Bush/Idle", i), Bush(p), pivot, kWorldPpu, "Bush enemy idle: breathes; faces right.");
  }
  for (int i = 0; i < 4; ++i) {
    BushPose p;
    // The sine gives 0, 1, 0, -1: frames 0 and 2 are planted, while 1 and 3 hop with opposite
    // feet.
    const float s = std::sin(kTau * i / 4);
    p.step = s;
    p.lift = 4 * std::abs(s);
    p.squash = 1 - 0.05f * std::abs(s);
    p.lean = -4;
    set.Add(Frame("Sprites/Enemy/Bush/Walk", i), Bush(p), pivot, kWorldPpu, "Bush walking right: hops on root feet.");
  }
  // These three tables are read by the same frame index and need one entry for each of the six
  // frames. Zero reach in the wind-up leaves the arm undrawn.
  const float reach[] = {0.0f, 0.0f, 0.55f, 1.0f, 1.0f, 0.4f};
  const float lean[] = {6, 12, -6, -14, -10, -2};
  const float squash[] = {0.95f, 0.9f, 1.06f, 1.08f, 1.02f, 1.0f};
  for (int i = 0; i < 6; ++i) {
    BushPose p;
    p.reach = reach[i];
    p.lean = lean[i];
    p.squash = squash[i];
    set.Add(Frame("Sprites/Enemy/Bush/Strike", i), Bush(p), pivot, kWorldPpu,
            "Bush strike: wind-up (0-1), lash of the thorn arm (2-4, the hit lands on frame 3), recover (5).");
  }
  for (int i = 0; i < 4; ++i) {
    BushPose p;
    // 0.35 clears the 0.1 limit in Bush, so frame 2 shows a narrow slit; the other frames get
    // closed lids.
    p.eyes = i == 2 ? 0.35f : 0;
    p.squash = 0.86f + 0.02f * std::sin(kTau * i / 4);
    p.lean = 3;
    set.Add(Frame("Sprites/Enemy/Bush/Rest", i), Bush(p), pivot, kWorldPpu, "Bush resting after a strike: slumped, eyes shut, peeks on frame 2.");
  }
}

// ---- Huge terror: a towering shadow with one glowing eye. 512×512, about 3.5 units tall.
struct TerrorPose {
  float phase = 0;
  float stretch = 1;  // x stretch while dashing
  float lean = 0;     // degrees, - leans forward (right)
  float eyeOpen = 1;
  bool dash = false;
};

Canvas Terror(const TerrorPose& pose) {
  Canvas c(512, 512);
  const glm::vec2 foot(256, 20);
  // A dash stretch of 1.14 lowers the height to about 0.94, so the figure looks pulled out, not
  // enlarged.
  const glm::vec2 scale(pose.stretch, 1 / std::sqrt(pose.stretch));
  auto place = [&](const Shape& s) { return Transform(s, foot, pose.lean, scale); };
  c.Fill(Ellipse(glm::vec2(256, 22), glm::vec2(180 * pose.stretch, 16)), WithAlpha(pal::kInk, 0.55f));
  if (pose.dash)
    for (int i = 0; i < 6; ++i) {
      // Streaks sit 50 pixels apart with up to 10 of jitter, at the left edge because the figure
      // faces right.
      const float y = 90 + 50 * i + 10 * Hash01(i, 77);
      c.Fill(Capsule(glm::vec2(10 + 30 * Hash01(i, 78), y), glm::vec2(120 + 40 * Hash01(i, 79), y + 4), 1, 5),
             WithAlpha(pal::kDusk2, 0.5f));
    }
  const float ph = pose.phase;
  std::vector<Shape> parts = {Ellipse(foot + glm::vec2(0, 200), glm::vec2(170, 150)),
                              Ellipse(foot + glm::vec2(20, 330), glm::vec2(110, 90)),
                              Ellipse(foot + glm::vec2(0, 80), glm::vec2(150, 70))};
  // Ragged tendrils trailing to the ground (and back, in a dash).
  for (int i = 0; i < 7; ++i) {
    const float x = -140 + 280.0f * i / 6;
    // The 1.3 offset per tendril keeps neighbours from swaying together. In a dash, the 40
    // outweighs the swing of 10, so each tip is pushed back.
    const float sway = std::sin(ph + i * 1.3f) * 10 - (pose.dash ? 40 : 0);
    parts.push_back(Capsule(foot + glm::vec2(x, 90), foot + glm::vec2(x * 1.1f + sway, 4 + 6 * Hash01(i, 5)), 34, 4));
  }
  // Horns.
  parts.push_back(Capsule(foot + glm::vec2(-50, 380), foot + glm::vec2(-120, 470), 26, 3));
  parts.push_back(Capsule(foot + glm::vec2(80, 385), foot + glm::vec2(150, 468), 24, 3));
  Shape body = Union(parts, 30);
  // The smooth union comes first, then the warp, then the pose, so the fringe is cut into the
  // merged outline and follows the lean.
  body = Baked(place(Warp(body, [ph](glm::vec2 p) {
    return glm::vec2(Fbm(p / 22.0f + glm::vec2(ph * 0.3f, 0), 3, 31) - 0.5f, Fbm(p / 22.0f, 3, 37) - 0.5f) * 26.0f;
  }, 14)));
  c.Glow(foot + glm::vec2(0, 220), 260, WithAlpha(pal::kDusk1, 0.35f));
  c.FillOutlined(body,
                 Noisy(Linear(foot + glm::vec2(0, 460), foot, Stops{{0, pal::kDusk1}, {0.4f, Rgb(0x1a1230)}, {1, Rgb(0x0c0818)}}), 18, 0.3f, 41),
                 pal::kInk, 3);
  // A cold rim light along the top.
  c.Fill(Subtract(body, Transform(body, foot, 0, glm::vec2(0.97f, 0.97f))), WithAlpha(pal::kDusk3, 0.55f), Blend::Atop);
  // Faint ember-like specks in the dark body.
  for (int i = 0; i < 20; ++i) {
    const glm::vec2 p = foot + glm::vec2(Hash01(i, 50) * 260 - 130, 60 + Hash01(i, 51) * 300);
    c.Fill(place(Circle(p, 1.5f + 2 * Hash01(i, 52))), WithAlpha(Rgb(0xff6040), 0.35f), Blend::Atop);
  }
  // The eye.
  const glm::vec2 eye = foot + glm::vec2(55, 300);
  const float open = std::max(pose.eyeOpen, 0.08f);
  // Glow takes a point, not a shape, so a tiny circle is posed and the low corner of its bounds,
  // plus its radius, gives the eye's place on the canvas.
  c.Glow(Transform(Circle(eye, 1), foot, pose.lean, scale).lo + glm::vec2(1), 120, WithAlpha(Rgb(0xff7a2a), 0.45f), Blend::Add);
  c.Fill(place(Ellipse(eye, glm::vec2(52, 40 * open))), pal::kInk);
  c.Fill(place(Ellipse(eye, glm::vec2(44, 33 * open))),
         Radial(eye, 44, Stops{{0, pal::kFireCore}, {0.35f, pal::kFireYellow}, {0.8f, pal::kFireOrange}, {1, pal::kFireRed}}));
  // Its half height of 30 * open stays under the iris's 33 * open, so the slit never pokes out.
  c.Fill(place(Ellipse(eye + glm::vec2(6, 0), glm::vec2(7, 30 * open))), Rgb(0x1a0604));
  c.Fill(place(Circle(eye + glm::vec2(-14, 14 * open), 6 * open)), WithAlpha(pal::kFireCore, 0.9f));
  return c;
}

void DrawTerror(SpriteSet& set) {
  const glm::vec2 pivot(0.5f, 20 / 512.0f);
  for (int i = 0; i < 4; ++i) {
    TerrorPose p;
    p.phase = kTau * i / 4;
    p.eyeOpen = i == 3 ? 0.6f : 1;
    set.Add(Frame("Sprites/Enemy/HugeTerror/Idle", i), Terror(p), pivot, kWorldPpu,
            "Huge terror idle/patrol: a towering shadow, tendrils swaying, one glowing eye; faces right.");
  }
  for (int i = 0; i < 4; ++i) {
    TerrorPose p;
    // Half a turn per frame flips the tendrils from one side of their swing to the other.
    p.phase = kTau * i / 4 * 2;
    p.stretch = 1.14f;
    p.lean = -9;
    p.eyeOpen = 0.55f;
    p.dash = true;
    set.Add(Frame("Sprites/Enemy/HugeTerror/Dash", i), Terror(p), pivot, kWorldPpu,
            "Huge terror dashing right: stretched forward, eye narrowed, speed streaks behind.");
  }
}

}  // namespace

void DrawEnemies(SpriteSet& set) {
  DrawBush(set);
  DrawTerror(set);
}

}  // namespace kw::art
