#include <cmath>
#include <string>
#include <vector>

#include "Art.h"

// The trees and nests of the forest: the fruit tree, the dead tree, the wood nest.
namespace kw::art {
namespace {

// A trunk with branches; returns the branch tips (for leaves).
std::vector<glm::vec2> Trunk(Canvas& c, glm::vec2 foot, float height, const glm::vec4& tint, uint32_t seed,
                             bool gnarled) {
  std::vector<glm::vec2> tips;
  const glm::vec2 top = foot + glm::vec2(gnarled ? 14 : 4, height);
  std::vector<Shape> wood = {Capsule(foot, top, 22, 10), Ellipse(foot + glm::vec2(0, 6), glm::vec2(40, 12))};
  const int branches = gnarled ? 6 : 5;
  for (int i = 0; i < branches; ++i) {
    const float t = 0.45f + 0.5f * i / branches;
    const glm::vec2 root = glm::mix(foot, top, t);
    const float side = i % 2 ? 1.0f : -1.0f;
    const float len = height * (0.42f - 0.2f * t) * (0.8f + 0.4f * Hash01(i, seed));
    const glm::vec2 mid = root + glm::vec2(side * len * 0.6f, len * 0.45f);
    const glm::vec2 tip = mid + glm::vec2(side * len * 0.45f, len * (gnarled ? 0.2f : 0.5f));
    wood.push_back(Capsule(root, mid, 9 - 4 * t, 5));
    wood.push_back(Capsule(mid, tip, 5, 1.5f));
    if (gnarled) wood.push_back(Capsule(mid, mid + glm::vec2(side * len * 0.1f, len * 0.4f), 3, 1));
    tips.push_back(tip);
    tips.push_back(mid);
  }
  const Shape trunk = Baked(Union(wood, 4));
  const Paint bark = Grain(Linear(foot + glm::vec2(-24, 0), foot + glm::vec2(24, 0),
                                  Stops{{0, tint * 1.35f}, {0.5f, tint}, {1, tint * 0.55f}}),
                           WithAlpha(tint * 0.4f, 0.9f), glm::vec2(3, 18), 0.6f, seed);
  c.FillOutlined(trunk, bark, pal::kInk, 2.5f);
  // Roots.
  for (float side : {-1.0f, 1.0f})
    c.FillOutlined(Capsule(foot + glm::vec2(side * 10, 14), foot + glm::vec2(side * 42, 2), 8, 3), bark,
                   pal::kInk, 2);
  return tips;
}

// The fruit tree is drawn around its crown: the object stands at the crown's middle, where the
// fruit hang (up to 2 units off on each axis), and its trunk reaches 2.6 units down to the foot.
constexpr float kFruitTreeWidth = 576, kFruitTreeHeight = 640;
constexpr glm::vec2 kFruitTreeFoot(288, 16);
constexpr float kFruitTreeFootDepth = 2.6f;  // units from the crown's middle down to the foot

Canvas FruitTree() {
  Canvas c(static_cast<int>(kFruitTreeWidth), static_cast<int>(kFruitTreeHeight));
  const glm::vec2 foot = kFruitTreeFoot;
  const glm::vec2 crown = foot + glm::vec2(0, kFruitTreeFootDepth * kWorldPpu);
  c.Fill(Ellipse(foot, glm::vec2(150, 18)), WithAlpha(pal::kInk, 0.5f));
  Trunk(c, foot, crown.y - foot.y + 40, pal::kBark1, 3, false);
  std::vector<Shape> blobs;
  for (int i = 0; i < 11; ++i) {
    const float a = kTau * i / 11;
    blobs.push_back(Circle(crown + glm::vec2(std::cos(a) * 178, std::sin(a) * 140), 70 + 16 * Hash01(i, 8)));
  }
  blobs.push_back(Circle(crown, 190));
  Shape canopy = Union(blobs, 24);
  canopy = Baked(Warp(
      canopy,
      [](glm::vec2 p) { return glm::vec2(Fbm(p / 12.0f, 2, 3) - 0.5f, Fbm(p / 12.0f, 2, 4) - 0.5f) * 18.0f; },
      10));
  c.FillOutlined(
      canopy,
      Noisy(Linear(crown + glm::vec2(-90, 220), crown - glm::vec2(0, 220), pal::kMoss3, pal::kMoss0), 14,
            0.4f, 17),
      pal::kInk, 3.5f);
  // Leaf clusters and a few dark hollows in the foliage, so the crown reads as a tree, not a blob.
  for (int i = 0; i < 90; ++i) {
    const glm::vec2 p = crown + glm::vec2(Hash01(i, 20) * 520 - 260, Hash01(i, 21) * 380 - 180);
    c.Fill(Ellipse(p, glm::vec2(12, 6), Hash01(i, 22) * 180), WithAlpha(Rgb(0x5e9a6a), 0.7f), Blend::Atop);
  }
  for (int i = 0; i < 7; ++i) {
    const glm::vec2 p = crown + glm::vec2(Hash01(i, 40) * 360 - 180, Hash01(i, 41) * 220 - 130);
    c.Fill(Ellipse(p, glm::vec2(26, 12), Hash01(i, 42) * 40 - 20), WithAlpha(pal::kMoss0, 0.55f),
           Blend::Atop);
  }
  // Pale blossoms; the red fruit hang on the crown as objects of their own.
  for (int i = 0; i < 26; ++i) {
    const glm::vec2 p = crown + glm::vec2(Hash01(i, 30) * 460 - 230, Hash01(i, 31) * 320 - 150);
    c.Fill(Circle(p, 4), WithAlpha(Rgb(0xf0c8e0), 0.85f), Blend::Atop);
  }
  // Moonlight on the top of the crown.
  c.Glow(crown + glm::vec2(-70, 170), 190, WithAlpha(Rgb(0x9fc8ff), 0.16f), Blend::Atop);
  return c;
}

Canvas DeadTree() {
  Canvas c(384, 384);
  const glm::vec2 foot(192, 16);
  c.Fill(Ellipse(foot, glm::vec2(90, 12)), WithAlpha(pal::kInk, 0.5f));
  Trunk(c, foot, 250, pal::kAsh1, 9, true);
  // A hollow and a faint ember scar where the wood is dry.
  const glm::vec2 hollow = foot + glm::vec2(6, 110);
  c.Fill(Ellipse(hollow, glm::vec2(9, 15)), Rgb(0x08060c));
  c.Fill(Capsule(foot + glm::vec2(-8, 40), foot + glm::vec2(-4, 80), 2, 1), WithAlpha(pal::kEmber, 0.5f),
         Blend::Atop);
  return c;
}

Canvas WoodNest() {
  Canvas c(192, 192);
  const glm::vec2 o(96, 60);
  c.Fill(Ellipse(glm::vec2(96, 14), glm::vec2(84, 12)), WithAlpha(pal::kInk, 0.5f));
  const Shape bowl = Intersect(Ellipse(o, glm::vec2(82, 52)), Box(o - glm::vec2(0, 10), glm::vec2(90, 44)));
  c.FillOutlined(Ellipse(o + glm::vec2(0, 26), glm::vec2(70, 22)), Rgb(0x0c0810), pal::kInk,
                 2);  // the dark hollow
  // Eyes peeking from the hollow.
  for (int i = 0; i < 3; ++i) {
    const glm::vec2 e = o + glm::vec2(-36 + 34 * i, 30 + 3 * (i % 2));
    c.Fill(Circle(e + glm::vec2(-5, 0), 3.2f), Rgb(0xf0e0a0));
    c.Fill(Circle(e + glm::vec2(5, 0), 3.2f), Rgb(0xf0e0a0));
  }
  c.FillOutlined(
      bowl, Noisy(Linear(o + glm::vec2(0, 40), o - glm::vec2(0, 50), pal::kBark2, pal::kBark0), 6, 0.3f, 44),
      pal::kInk, 2.5f);
  // Woven sticks.
  for (int i = 0; i < 26; ++i) {
    const float y = o.y - 40 + 60 * Hash01(i, 1);
    const float x = o.x - 70 + 140 * Hash01(i, 2);
    const float a = glm::radians(-30 + 60 * Hash01(i, 3));
    const glm::vec2 d(std::cos(a) * 30, std::sin(a) * 30);
    c.Fill(Line(glm::vec2(x, y) - d, glm::vec2(x, y) + d, 4), i % 3 ? pal::kBark3 : pal::kBark1, Blend::Atop);
  }
  for (float side : {-1.0f, 1.0f})
    c.FillOutlined(Capsule(o + glm::vec2(side * 60, 30), o + glm::vec2(side * 88, 58), 4, 2), pal::kBark2,
                   pal::kInk, 1.5f);
  return c;
}

}  // namespace

void DrawTrees(SpriteSet& set) {
  set.Add("Sprites/Entity/FruitTree", FruitTree(),
          glm::vec2(0.5f,
                    kFruitTreeFoot.y / kFruitTreeHeight + kFruitTreeFootDepth * kWorldPpu / kFruitTreeHeight),
          kWorldPpu,
          "Fruit tree, 5 units tall, pivot at the crown's middle (foot 2.6 below): broad leafy crown with "
          "blossoms; its red fruit hang on it as objects of their own.");
  set.Add("Sprites/Entity/DeadTree", DeadTree(), glm::vec2(0.5f, 16 / 384.0f), kWorldPpu,
          "Dead tree, 3 units: bare grey branches, a dark hollow.");
  set.Add("Sprites/Entity/WoodNest", WoodNest(), glm::vec2(0.5f, 14 / 192.0f), kWorldPpu,
          "Wood nest: a woven stick bowl with eyes peeking from the hollow.");
}

}  // namespace kw::art
