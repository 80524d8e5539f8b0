/*
 * Paints the carried items in code and files them in a sprite set. Each item has a function that
 * starts a fresh square canvas, lays down shapes from back to front and returns the canvas by
 * value; later shapes cover earlier ones, so the order of calls is part of the picture. DrawItems
 * passes each result through ItemRim and adds it under its sprite path with a centred pivot.
 * Coordinates are canvas pixels, with y growing upward.
 */
#include <cmath>

#include "Art.h"

namespace kw::art {
namespace {

// Items are 128×128 (half a unit in the world, crisp in a package cell), centred.
// Weapons point up at rest, because a thrown weapon is turned toward its flight.
constexpr int kSize = 128;

// The half-length is size and the half-width 0.45 of it, so size 12 gives a leaf about 24 by 11
// pixels. The gradient follows the canvas diagonal whatever the angle, so turned leaves keep the
// same light side.
void Leaf(Canvas& c, glm::vec2 at, float angle, float size) {
  c.FillOutlined(Ellipse(at, glm::vec2(size, size * 0.45f), angle), Linear(at - size, at + size, pal::kMoss3, pal::kMoss1), pal::kInk, 1.5f);
}

Canvas Twig() {
  Canvas c(kSize, kSize);
  DrawWoodStick(c, {26, 22}, {102, 102}, 7.5f, 4.5f, 101, 0);
  DrawWoodStick(c, {62, 58}, {92, 50}, 4.5f, 3, 102, 0);
  Leaf(c, {98, 52}, -20, 12);
  Leaf(c, {40, 70}, 120, 9);
  return c;
}

Canvas Branch() {
  Canvas c(kSize, kSize);
  DrawWoodStick(c, {20, 18}, {104, 108}, 9, 5, 111, 0);
  // Both side shoots start on the main stick's line, which passes y 58.7 at x 58 and y 82.3 at x
  // 80. If the main stick moves, these starts must follow or the shoots come loose.
  DrawWoodStick(c, {58, 58}, {30, 96}, 5, 3, 112, 0);
  DrawWoodStick(c, {80, 82}, {110, 76}, 4, 2, 113, 0);
  Leaf(c, {26, 104}, 40, 10);
  Leaf(c, {112, 70}, -30, 9);
  return c;
}

Canvas Log() {
  Canvas c(kSize, kSize);
  const glm::vec2 o(60, 60);
  c.FillOutlined(Box(o, glm::vec2(44, 24), 22, 18),
                 Grain(Linear(o + glm::vec2(0, 24), o - glm::vec2(0, 24), pal::kBark3, pal::kBark0), WithAlpha(pal::kBark0, 0.85f), glm::vec2(14, 3), 0.58f, 121), pal::kInk,
                 2.5f);
  // The offset lies on the axis of the log, which is tilted 18 degrees: 34 * tan(18°) is about 11.
  // A new tilt needs a new offset here and the same angle in the ellipses below.
  const glm::vec2 end = o + glm::vec2(34, 11);
  c.FillOutlined(Ellipse(end, glm::vec2(13, 22), 18), Rgb(0xc8955c), pal::kInk, 2);
  for (float r : {0.7f, 0.4f}) c.Fill(Stroke(Ellipse(end, glm::vec2(13, 22) * r, 18), 1.5f), Rgb(0x8a5a34));
  return c;
}

Canvas Kindling() {
  Canvas c(kSize, kSize);
  for (int i = 0; i < 5; ++i) {
    const float x = 40 + 12 * i;
    // Even sticks lean 14 pixels to the right and odd ones 6, so the bundle looks uneven: i = 0
    // runs from x 32 to 46, i = 1 from 48 to 54. Only the middle stick glows.
    DrawWoodStick(c, {x - 8 + 4 * (i % 2), 18}, {x + 6 - 4 * (i % 2), 106}, 5, 4, 130 + i, i == 2 ? 0.8f : 0);
  }
  c.FillOutlined(Box({64, 62}, glm::vec2(36, 5), 3), Rgb(0xc8a060), pal::kInk, 1.5f);  // the cord
  c.Fill(Line({64, 58}, {70, 44}, 3), Rgb(0xc8a060));
  return c;
}

Canvas GlowPotion() {
  Canvas c(kSize, kSize);
  const glm::vec2 o(64, 50);
  c.Glow(o, 60, WithAlpha(pal::kSpirit, 0.35f));
  const Shape flask = Union(Circle(o, 34), Box(o + glm::vec2(0, 44), glm::vec2(12, 16), 4), 6);
  c.FillOutlined(flask, WithAlpha(Rgb(0x9ab0d0), 0.45f), pal::kInk, 3);
  // The box cuts the inner circle flat at o.y + 10, which makes the level surface of the liquid.
  // Radius 30 inside the flask's 34 leaves a rim of glass.
  c.Fill(Intersect(Circle(o, 30), Box(o - glm::vec2(0, 14), glm::vec2(40, 24))), Radial(o - glm::vec2(8, 6), 36, Rgb(0xe8fff8), Rgb(0x30c0b0)));
  for (int i = 0; i < 4; ++i) c.Fill(Circle(o + glm::vec2(-14 + 10 * i, -8 + 5 * (i % 2)), 2.5f), WithAlpha(pal::kFireCore, 0.8f));
  c.Fill(Ellipse(o + glm::vec2(-14, 14), glm::vec2(6, 10), 30), WithAlpha(Rgb(0xffffff), 0.45f));
  c.FillOutlined(Box(o + glm::vec2(0, 62), glm::vec2(10, 8), 3), pal::kBark2, pal::kInk, 2);
  return c;
}

Canvas TerrorHeart() {
  Canvas c(kSize, kSize);
  const glm::vec2 o(64, 62);
  c.Glow(o, 56, WithAlpha(pal::kDusk3, 0.4f));
  const Shape gem = Polygon({o + glm::vec2(0, 46), o + glm::vec2(30, 12), o + glm::vec2(20, -36), o + glm::vec2(-20, -36), o + glm::vec2(-30, 12)});
  c.FillOutlined(gem, Linear(o + glm::vec2(-30, 40), o + glm::vec2(30, -40), pal::kDusk2, Rgb(0x0c0818)), pal::kInk, 3);
  // This lit facet reuses the gem's top and left corners, so it must change together with the
  // outline above.
  c.Fill(Polygon({o + glm::vec2(0, 46), o + glm::vec2(-30, 12), o + glm::vec2(-6, 6)}), WithAlpha(pal::kDusk3, 0.6f));
  c.Fill(Ellipse(o - glm::vec2(0, 4), glm::vec2(9, 12)), Radial(o - glm::vec2(0, 4), 12, pal::kFireCore, pal::kFireOrange));
  c.Fill(Ellipse(o - glm::vec2(0, 4), glm::vec2(2, 9)), Rgb(0x1a0604));
  return c;
}

Canvas Stone() {
  Canvas c(kSize, kSize);
  const glm::vec2 o(64, 60);
  // One noise value serves both axes, so the outline is pushed along the diagonal only.
  const Shape stone = Warp(Ellipse(o, glm::vec2(34, 28), 10), [](glm::vec2 p) { return glm::vec2(Fbm(p / 10.0f, 2, 7) - 0.5f) * 8.0f; }, 4);
  c.FillOutlined(stone, Noisy(Radial(o + glm::vec2(-12, 12), 48, pal::kAsh3, pal::kAsh0), 5, 0.25f, 141), pal::kInk, 3);
  c.Fill(Ellipse(o + glm::vec2(-12, 12), glm::vec2(9, 5), 20), WithAlpha(Rgb(0xe0e0f0), 0.5f));
  return c;
}

Canvas NiceStick() {
  Canvas c(kSize, kSize);
  DrawWoodStick(c, {64, 10}, {64, 104}, 6, 5, 151, 0);
  c.FillOutlined(Polygon({{58, 102}, {70, 102}, {64, 122}}), pal::kBark3, pal::kInk, 2);  // whittled point
  for (int i = 0; i < 4; ++i) c.Fill(Line({57, 26.0f + 7 * i}, {71, 30.0f + 7 * i}, 3), Rgb(0xc8a060));  // grip wrap
  return c;
}

Canvas LivingWoodSpear() {
  Canvas c(kSize, kSize);
  DrawWoodStick(c, {64, 6}, {64, 90}, 4.5f, 4, 161, 0);
  const Shape head = Union(Ellipse({64, 102}, glm::vec2(10, 20)), Polygon({{56, 108}, {72, 108}, {64, 126}}), 3);
  c.FillOutlined(head, Linear({54, 90}, {74, 124}, pal::kBark3, pal::kBark1), pal::kInk, 2);
  // Atop keeps the vein within what is already painted, so the head must come first.
  c.Fill(Line({64, 86}, {64, 118}, 1.5f), pal::kBark0, Blend::Atop);
  Leaf(c, {76, 70}, 30, 8);
  Leaf(c, {52, 50}, 150, 7);
  c.Glow({64, 100}, 22, WithAlpha(pal::kMoss3, 0.35f), Blend::Add);
  return c;
}

}  // namespace

// Takes the canvas by value, so the caller can hand over a temporary or move one in. It belongs
// after all other drawing, since shapes added later would lie over the rim.
Canvas ItemRim(Canvas c) {
  c.Rim(WithAlpha(pal::kCream, 0.9f), 7);
  return c;
}

void DrawItems(SpriteSet& set) {
  const glm::vec2 centre(0.5f);
  set.Add("Sprites/Items/Twig", ItemRim(Twig()), centre, kItemPpu, "Twig: a thin forked stick with a leaf; burnable.");
  set.Add("Sprites/Items/Branch", ItemRim(Branch()), centre, kItemPpu, "Branch: a thicker forked branch with leaves; burnable.");
  set.Add("Sprites/Items/Log", ItemRim(Log()), centre, kItemPpu, "Log: a short log with its cut end; burns long.");
  set.Add("Sprites/Items/Kindling", ItemRim(Kindling()), centre, kItemPpu, "Kindling: a tied bundle of sticks, one glowing; the starting item.");
  set.Add("Sprites/Items/GlowPotion", ItemRim(GlowPotion()), centre, kItemPpu, "Glow potion: a flask of bright teal light; the speed-up prop.");
  set.Add("Sprites/Items/TerrorHeart", ItemRim(TerrorHeart()), centre, kItemPpu, "Terror heart: a dark crystal with a glowing eye inside; left by a huge terror.");
  set.Add("Sprites/Items/Stone", ItemRim(Stone()), centre, kItemPpu, "Stone weapon: a grey throwing stone.");
  set.Add("Sprites/Items/NiceStick", ItemRim(NiceStick()), centre, kItemPpu, "Nice stick weapon: straight, whittled point up, wrapped grip.");
  set.Add("Sprites/Items/LivingWoodSpear", ItemRim(LivingWoodSpear()), centre, kItemPpu, "Living wood spear: a sprouting wooden spear, point up.");
}

}  // namespace kw::art
