/*
 * Paints the moving characters and the red fruit as sprites. DrawWorld loops over four frames,
 * turns the frame number into a sine or a phase, and passes it to a drawing function that builds
 * the whole picture anew from that pose. The large figures are built up from a foot point, and
 * their pivots repeat that point as a fraction of the canvas height, so the two must change
 * together. Parts are painted from back to front, with the lights drawn inside their housings.
 */
#include <cmath>
#include <string>

#include "Art.h"

namespace kw::art {
namespace {

std::string Frame(const std::string& base, int i) { return base + "_" + std::to_string(i); }

// The light tower: a lantern tower on two legs. 256×384.
Canvas LightTower(float step, float flicker) {
  Canvas c(256, 384);
  const glm::vec2 foot(128, 12);
  c.Fill(Ellipse(foot, glm::vec2(80, 10)), WithAlpha(pal::kInk, 0.5f));
  // The body rises by the size of the step, whatever its sign, so both halves of the walk lift it
  // by up to 4 px. The shadow stays at foot.
  const float bob = std::abs(step) * 4;
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec2 hip = foot + glm::vec2(side * 34, 70 + bob);
    // side * step gives the feet opposite lifts. A step of 1 puts the toes at +52 and -52 and
    // raises the right one by 10 px; a step of -1 puts them at +24 and -24 and raises the left
    // one.
    const glm::vec2 toe = foot + glm::vec2(side * 38 + side * step * 14, 6 + std::max(0.0f, side * step) * 10);
    c.FillOutlined(Capsule(hip, toe, 14, 10), pal::kAsh1, pal::kInk, 2.5f);
    c.FillOutlined(Box(toe + glm::vec2(6, 2), glm::vec2(20, 7), 6), pal::kAsh0, pal::kInk, 2);
  }
  const glm::vec2 b = foot + glm::vec2(0, 70 + bob);
  const Shape tower = Polygon({b + glm::vec2(-62, 0), b + glm::vec2(62, 0), b + glm::vec2(44, 190), b + glm::vec2(-44, 190)});
  const Paint stone = Noisy(Linear(b + glm::vec2(-60, 0), b + glm::vec2(60, 0), Stops{{0, pal::kDusk2}, {0.5f, pal::kDusk1}, {1, pal::kDusk0}}), 8, 0.25f, 70);
  c.FillOutlined(tower, stone, pal::kInk, 3);
  // The courses are drawn wider than the tower, and Atop drops what falls on empty canvas, so they
  // needn't follow the taper. They must come before the door and lantern room, or they would run
  // across them.
  for (int row = 1; row < 8; ++row) c.Fill(Line(b + glm::vec2(-70, row * 24), b + glm::vec2(70, row * 24), 2), WithAlpha(pal::kInk, 0.5f), Blend::Atop);
  // The door the player walks into.
  const Shape door = Union(Box(b + glm::vec2(0, 28), glm::vec2(20, 28)), Circle(b + glm::vec2(0, 56), 20));
  c.FillOutlined(door, Linear(b, b + glm::vec2(0, 76), Rgb(0xffb050, 0.9f), Rgb(0x6a3010)), pal::kInk, 2.5f);
  // Lantern room and roof.
  const glm::vec2 lamp = b + glm::vec2(0, 222);
  // The room's lower edge is at 222 - 32 = 190 above b, exactly the top of the tower. Changing the
  // tower's height means moving lamp too.
  c.FillOutlined(Box(lamp, glm::vec2(46, 32), 6), pal::kAsh0, pal::kInk, 3);
  c.Fill(Box(lamp, glm::vec2(36, 24), 4), Rgb(0x2a1406));
  DrawLanternLight(c, lamp, 22, flicker);
  // The bars go over the light so that they stand out dark against it; they span the 24 px half
  // height of the opening.
  for (float x : {-14.0f, 14.0f}) c.Fill(Line(lamp + glm::vec2(x, -24), lamp + glm::vec2(x, 24), 3), pal::kAsh0);
  c.FillOutlined(Polygon({lamp + glm::vec2(-60, 30), lamp + glm::vec2(60, 30), lamp + glm::vec2(0, 88)}), Linear(lamp + glm::vec2(-60, 0), lamp + glm::vec2(60, 0), pal::kFruit1, pal::kFruit0),
                 pal::kInk, 3);
  c.FillOutlined(Circle(lamp + glm::vec2(0, 92), 6), pal::kFireYellow, pal::kInk, 2);
  return c;
}

// The lighthouse: a striped tower gliding along its course on a wooden raft. 256×512.
Canvas LightHouse(float beam, float bob) {
  Canvas c(256, 512);
  const glm::vec2 foot(128, 14);
  c.Fill(Ellipse(foot, glm::vec2(100, 12)), WithAlpha(pal::kInk, 0.5f));
  // What is built from b rocks together, while the shadow keeps to foot and stays still on the
  // ground.
  const glm::vec2 b = foot + glm::vec2(0, 20 + bob);
  c.FillOutlined(Box(b, glm::vec2(96, 14), 8), Grain(pal::kBark2, WithAlpha(pal::kBark0, 0.8f), glm::vec2(14, 3), 0.58f, 90), pal::kInk, 2.5f);
  const Shape tower = Polygon({b + glm::vec2(-64, 12), b + glm::vec2(64, 12), b + glm::vec2(40, 330), b + glm::vec2(-40, 330)});
  c.FillOutlined(tower, Paint([b](glm::vec2 p) {
                   // Stripes are 48 px high and counted from b, so they move with the tower. The
                   // wall starts 12 px above b, which keeps the value positive; a negative one
                   // would break the test for odd stripes. Heights 12 to 48 are dark, 48 to 96
                   // light, and so on.
                   const bool band = int((p.y - b.y) / 48) % 2 == 1;
                   const glm::vec4 base = band ? Rgb(0xd8cbb0) : Rgb(0x2a3868);
                   return Mix(base * 1.1f, base * 0.55f, std::clamp((p.x - b.x + 60) / 120, 0.0f, 1.0f));
                 }),
                 pal::kInk, 3);
  // The windows alternate sides as they climb: x -14 at height 80, +14 at 170 and -14 at 260.
  for (int i = 0; i < 3; ++i) c.FillOutlined(Box(b + glm::vec2(i % 2 ? 14 : -14, 80 + 90 * i), glm::vec2(8, 12), 6), Rgb(0xffc060), pal::kInk, 2);
  const glm::vec2 lamp = b + glm::vec2(0, 360);
  c.FillOutlined(Box(lamp - glm::vec2(0, 28), glm::vec2(56, 6), 2), pal::kAsh0, pal::kInk, 2);
  // The glow goes over the tower but under the lamp housing, so it lights the wall and leaves the
  // housing dark. As beam goes from 0 to 1, alpha rises from 0.25 to 0.4.
  c.Glow(lamp, 140, WithAlpha(pal::kFireYellow, 0.25f + 0.15f * beam));
  c.FillOutlined(Box(lamp, glm::vec2(34, 26), 4), Rgb(0x2a1406), pal::kInk, 3);
  DrawLanternLight(c, lamp, 20 + 4 * beam, beam);
  c.FillOutlined(Polygon({lamp + glm::vec2(-46, 26), lamp + glm::vec2(46, 26), lamp + glm::vec2(0, 78)}), pal::kFruit0, pal::kInk, 3);
  return c;
}

// The traveler: a hooded wanderer with a lantern staff. 128×192.
Canvas Traveler(float swing) {
  Canvas c(128, 192);
  const glm::vec2 foot(64, 8);
  c.Fill(Ellipse(foot, glm::vec2(40, 6)), WithAlpha(pal::kInk, 0.5f));
  const glm::vec2 staffTop = foot + glm::vec2(38, 150);
  // The staff comes before the cloak, and the hand much later, so that the hand closes over the
  // staff.
  c.FillOutlined(Line(foot + glm::vec2(34, 2), staffTop, 5), pal::kBark2, pal::kInk, 2);
  const Shape cloak = Union(Polygon({foot + glm::vec2(-38, 4), foot + glm::vec2(36, 4), foot + glm::vec2(18, 110), foot + glm::vec2(-16, 110)}),
                            Circle(foot + glm::vec2(0, 118), 30), 10);
  // Cloak and hood are filled as one shape, so the ink runs around both and draws no line at the
  // neck.
  c.FillOutlined(cloak, Noisy(Linear(foot + glm::vec2(-30, 0), foot + glm::vec2(30, 0), pal::kDusk2, pal::kDusk0), 6, 0.2f, 80), pal::kInk, 2.5f);
  // The folds lean inwards with the cloak: the first goes from x -26 to -12, the last from 22 to
  // 9.
  for (int i = 0; i < 4; ++i) c.Fill(Line(foot + glm::vec2(-26 + 16 * i, 8), foot + glm::vec2(-12 + 7 * i, 90), 2), WithAlpha(pal::kInk, 0.35f), Blend::Atop);
  // Hood opening with two soft glints for eyes.
  const glm::vec2 face = foot + glm::vec2(6, 114);
  c.Fill(Ellipse(face, glm::vec2(17, 19)), Rgb(0x06040c));
  // The extra 2 px puts the eyes at -4 and +8, so the face seems to look towards the staff.
  for (float side : {-1.0f, 1.0f}) c.Fill(Ellipse(face + glm::vec2(side * 6 + 2, 2), glm::vec2(2.5f, 1.6f)), Rgb(0xbfe8ff));
  c.FillOutlined(Ellipse(foot + glm::vec2(34, 72), glm::vec2(8, 10)), pal::kDusk1, pal::kInk, 2);  // hand on the staff
  // The lantern hangs from the staff and swings.
  const glm::vec2 hook = staffTop + glm::vec2(0, -2);
  // Just x swings; the drop stays 18 px. A swing of 0.6 moves the lantern about 4.5 px.
  const glm::vec2 lantern = hook + glm::vec2(std::sin(swing) * 8, -18);
  c.Fill(Line(hook, lantern, 1.5f), pal::kInk);
  c.FillOutlined(Box(lantern - glm::vec2(0, 8), glm::vec2(7, 9), 3), Rgb(0x3a2a18), pal::kInk, 1.5f);
  // The light follows the same swing: about 0.97 at 0.6, 0.5 at rest and 0.03 at -0.6.
  DrawLanternLight(c, lantern - glm::vec2(0, 8), 5, 0.5f + 0.5f * std::sin(swing * 2));
  return c;
}

// The spark: a tiny bright spirit, 96×96 (three quarters of a unit), big enough to find at
// the heart of the tower room on a phone.
Canvas Spark(float phase) {
  // Sizes below are multiplied by k: 64 * 1.5 = 96, the canvas size. An unscaled number would come
  // out too small.
  constexpr float k = 1.5f;  // drawn on the scale of a 64-pixel spark
  Canvas c(96, 96);
  const glm::vec2 o(48, 48);
  c.Glow(o, 46, WithAlpha(pal::kFireYellow, 0.55f));
  const float len = (22 + 4 * std::sin(phase)) * k;
  for (int i = 0; i < 4; ++i) {
    // Over a full phase the arms turn by a quarter circle, which is the angle between them, so the
    // last frame leads back into the first without a jump. One frame turns them 22.5 degrees.
    const float a = phase * 0.25f + kTau * i / 4;
    const glm::vec2 d(std::cos(a), std::sin(a));
    c.Fill(Capsule(o, o + d * len, 4 * k, 0.6f * k), WithAlpha(pal::kFireCore, 0.9f), Blend::Add);
  }
  // The core covers the roots of the arms, where their added light piles up.
  c.Fill(Circle(o, 10 * k), Radial(o, 10 * k, pal::kFireCore, pal::kFireYellow));
  c.Fill(Circle(o + glm::vec2(-3.5f, 1) * k, 1.6f * k), Rgb(0x4a2a08));
  c.Fill(Circle(o + glm::vec2(3.5f, 1) * k, 1.6f * k), Rgb(0x4a2a08));
  return c;
}

Canvas RedFruit() {
  Canvas c(128, 128);
  const glm::vec2 o(64, 58);
  const Shape fruit = Union(Circle(o + glm::vec2(-12, 0), 30), Circle(o + glm::vec2(12, 0), 30), 8);
  c.Glow(o, 60, WithAlpha(pal::kFruit1, 0.25f));
  c.FillOutlined(fruit, Radial(o + glm::vec2(-14, 14), 54, Stops{{0, pal::kFruit2}, {0.5f, pal::kFruit1}, {1, pal::kFruit0}}), pal::kInk, 3);
  c.Fill(Ellipse(o + glm::vec2(-16, 16), glm::vec2(8, 5), 30), WithAlpha(Rgb(0xffd8d0), 0.8f));
  // The stem starts inside the fruit and is drawn over it; the leaf then covers part of the stem.
  c.FillOutlined(Capsule(o + glm::vec2(0, 24), o + glm::vec2(4, 44), 3, 2), pal::kBark1, pal::kInk, 2);
  c.FillOutlined(Ellipse(o + glm::vec2(18, 42), glm::vec2(15, 7), 20), Linear(o + glm::vec2(4, 40), o + glm::vec2(32, 44), pal::kMoss3, pal::kMoss1), pal::kInk, 2);
  return c;
}

}  // namespace

void DrawWorld(SpriteSet& set) {
  // The sine over four frames is 0, 1, 0, -1, so the flicker runs 0.5, 1, 0.5, 0 and then repeats.
  for (int i = 0; i < 4; ++i)
    set.Add(Frame("Sprites/Entity/LightTower/Idle", i), LightTower(0, 0.5f + 0.5f * std::sin(kTau * i / 4)), glm::vec2(0.5f, 12 / 384.0f), kWorldPpu,
            "Light tower resting: a stone lantern tower on two legs, door open, lamp flickering.");
  // Frames 0 and 2 are the upright pose between two opposite steps. The pivot is foot.y over the
  // canvas height, which keeps the ground point fixed from frame to frame.
  for (int i = 0; i < 4; ++i)
    set.Add(Frame("Sprites/Entity/LightTower/Walk", i), LightTower(std::sin(kTau * i / 4), 0.5f), glm::vec2(0.5f, 12 / 384.0f), kWorldPpu,
            "Light tower walking along its waypoints.");
  for (int i = 0; i < 4; ++i)
    set.Add(Frame("Sprites/Entity/LightHouse/Idle", i), LightHouse(0.5f + 0.5f * std::sin(kTau * i / 4), 0), glm::vec2(0.5f, 14 / 512.0f), kWorldPpu,
            "Lighthouse standing: striped tower on a raft, lamp pulsing.");
  for (int i = 0; i < 4; ++i)
    set.Add(Frame("Sprites/Entity/LightHouse/Move", i), LightHouse(1, 3 * std::sin(kTau * i / 4)), glm::vec2(0.5f, 14 / 512.0f), kWorldPpu,
            "Lighthouse travelling its course: rocks gently, lamp full.");
  for (int i = 0; i < 4; ++i)
    set.Add(Frame("Sprites/Entity/Traveler/Idle", i), Traveler(std::sin(kTau * i / 4) * 0.6f), glm::vec2(0.5f, 8 / 192.0f), kWorldPpu,
            "Traveler: a hooded wanderer with a lantern staff; the lantern swings.");
  // The phase covers one full turn, as the arm rotation in Spark needs for a smooth loop. The
  // pivot is the middle because the spark has no foot.
  for (int i = 0; i < 4; ++i)
    set.Add(Frame("Sprites/Entity/Spark/Idle", i), Spark(kTau * i / 4), glm::vec2(0.5f), kWorldPpu, "Spark: a tiny bright spirit, twinkling.");
  set.Add("Sprites/Items/RedFruit", ItemRim(RedFruit()), glm::vec2(0.5f), kItemPpu, "Red fruit (item 6): glossy, with a leaf; hangs on fruit trees.");
}

}  // namespace kw::art
