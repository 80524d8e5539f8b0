#pragma once

#include <numbers>

#include "Canvas.h"
#include "SpriteSet.h"

namespace kw::art {

// Pixels per world unit. With an orthographic size of 5 (10 units of height on screen) a
// 1080-pixel screen shows 108 pixels per unit, so world art at 128 stays crisp.
constexpr float kWorldPpu = 128;
constexpr float kItemPpu = 256;  // 128-pixel items: half a unit in the world, sharp in the package cells
constexpr float kUiPpu = 100;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// One night palette for everything.
namespace pal {
constexpr glm::vec4 kInk = Rgb(0x0a0a18);  // outlines
constexpr glm::vec4 kNight0 = Rgb(0x0c1022), kNight1 = Rgb(0x161c36), kNight2 = Rgb(0x232c52);
constexpr glm::vec4 kMoss0 = Rgb(0x142a2a), kMoss1 = Rgb(0x1f3d37), kMoss2 = Rgb(0x2f5a48), kMoss3 = Rgb(0x4a7d5c);
constexpr glm::vec4 kDusk0 = Rgb(0x22183a), kDusk1 = Rgb(0x3a2a5c), kDusk2 = Rgb(0x5a4484), kDusk3 = Rgb(0x8a70b8);
constexpr glm::vec4 kBark0 = Rgb(0x2a1c18), kBark1 = Rgb(0x4a3226), kBark2 = Rgb(0x6e4a32), kBark3 = Rgb(0x9a6a42);
constexpr glm::vec4 kAsh0 = Rgb(0x2c2a36), kAsh1 = Rgb(0x4a4858), kAsh2 = Rgb(0x6e6c80), kAsh3 = Rgb(0x9a98aa);
constexpr glm::vec4 kFireRed = Rgb(0xc42a1a), kFireOrange = Rgb(0xf26a1e), kFireAmber = Rgb(0xff9d2e);
constexpr glm::vec4 kFireYellow = Rgb(0xffd45a), kFireCore = Rgb(0xfff6d2);
constexpr glm::vec4 kEmber = Rgb(0xff5a1a);
constexpr glm::vec4 kCream = Rgb(0xf4e4c0);
constexpr glm::vec4 kFruit0 = Rgb(0x7a1020), kFruit1 = Rgb(0xc2202c), kFruit2 = Rgb(0xf0504a);
constexpr glm::vec4 kSpirit = Rgb(0x9ff0ff);
}  // namespace pal

struct FlameLook {
  float height = 70, width = 48;
  float phase = 0;      // 0..2π, drives the flicker
  float lean = 0;       // tip offset as a share of the height (+ leans right)
  bool face = false;
  float lookX = 0.15f;  // eyes' offset toward the facing side, share of the width
  bool blink = false;
  float glow = 0.35f;
};
// A living flame standing on `base` (the bottom of the flame).
void DrawFlame(Canvas& c, glm::vec2 base, const FlameLook& look);
// A wooden stick from a to b; `ember` lights the end at b.
void DrawWoodStick(Canvas& c, glm::vec2 a, glm::vec2 b, float ra, float rb, uint32_t seed, float ember);
// A glowing lantern window/pane lit from inside.
void DrawLanternLight(Canvas& c, glm::vec2 centre, float radius, float flicker);

void DrawPlayer(SpriteSet& set);
void DrawBush(SpriteSet& set);        // ArtBush.cpp
void DrawHugeTerror(SpriteSet& set);  // ArtHugeTerror.cpp
void DrawWorld(SpriteSet& set);
void DrawItems(SpriteSet& set);
void DrawUi(SpriteSet& set);
void DrawGround(SpriteSet& set);
void DrawTrees(SpriteSet& set);
void DrawLivingWood(SpriteSet& set);
void DrawLightTowerWorld(SpriteSet& set);
void DrawMap(SpriteSet& set);  // ArtMap.cpp

}  // namespace kw::art
