/*
 * Draws the player as two layers, a flame and the stick it burns on, which are separate sprites
 * meant to be overlaid. Flame and Stick each paint one frame from a few pose numbers, and
 * DrawPlayer derives those numbers from sine waves over the frame index. The layers line up only
 * while both use the same canvas size, pivot and stick points.
 */
#include <cmath>
#include <string>

#include "Art.h"

namespace kw::art {
namespace {

// Flame and stick share one 128×160 canvas and the same pivot, so both sit at the player's
// origin: the stick stands on the ground and the flame rides its burning top.
constexpr int kW = 128, kH = 160;
// 0.04 of the 160-pixel height is 6.4 pixels, level with the stick's foot at y 6.
constexpr glm::vec2 kPivot(0.5f, 0.04f);
const glm::vec2 kStickFoot(62, 6), kStickTop(66, 84);

Canvas Flame(float phase, float lean, float bob, bool blink) {
  Canvas c(kW, kH);
  FlameLook look;
  // bob enters twice, here and in the base position below, so a hop both lifts the flame and
  // stretches it.
  look.height = 66 + 5 * std::sin(phase * 2) + bob;
  look.width = 46 + 2 * std::cos(phase);
  look.phase = phase;
  look.lean = lean;
  look.face = true;
  look.blink = blink;
  DrawFlame(c, kStickTop + glm::vec2(0, -8 + bob), look);
  return c;
}

Canvas Stick(float tiltDeg, float bob) {
  Canvas c(kW, kH);
  const glm::vec2 foot = kStickFoot + glm::vec2(0, bob);
  const float rad = glm::radians(tiltDeg);
  const glm::vec2 dir = glm::vec2(kStickTop - kStickFoot);
  // Turns the foot-to-top vector about the foot; positive angles tip the stick left. At 4 degrees
  // (4, 78) becomes about (-1.5, 78.1).
  const glm::vec2 top = foot + glm::vec2(dir.x * std::cos(rad) - dir.y * std::sin(rad), dir.x * std::sin(rad) + dir.y * std::cos(rad));
  // Placed without bob, so the shadow stays on the ground while the stick hops.
  c.Fill(Ellipse(glm::vec2(64, 6), glm::vec2(18, 4)), WithAlpha(pal::kInk, 0.45f));  // contact shadow
  DrawWoodStick(c, foot, top, 6.5f, 8.5f, 11, 1);
  // A forked twig partway up.
  const glm::vec2 fork = glm::mix(foot, top, 0.45f);
  DrawWoodStick(c, fork, fork + glm::vec2(16, 14), 3, 2, 12, 0);
  return c;
}

}  // namespace

void DrawPlayer(SpriteSet& set) {
  constexpr int kFrames = 6;
  for (int i = 0; i < kFrames; ++i) {
    const float phase = kTau * i / kFrames;
    set.Add("Sprites/Player/Flame_" + std::to_string(i), Flame(phase, 0.03f * std::sin(phase), 0, i == 4), kPivot, kWorldPpu,
            "The player's living flame, idle: flickers, blinks on frame 4; faces right. Overlays the stick.");
  }
  for (int i = 0; i < kFrames; ++i) {
    const float phase = kTau * i / kFrames;
    const float bob = 3 * std::abs(std::sin(phase));
    set.Add("Sprites/Player/FlameWalk_" + std::to_string(i), Flame(phase * 1.5f, -0.16f + 0.04f * std::sin(phase * 2), bob, false), kPivot,
            kWorldPpu, "The flame walking right: leans back into the wind, bobs with the stick.");
  }
  set.Add("Sprites/Player/Stick", Stick(0, 0), kPivot, kWorldPpu, "The burning stick the flame rides, standing still; the flame sits on its glowing top.");
  for (int i = 0; i < 4; ++i) {
    const float phase = kTau * i / 4;
    // The four frames give tilts of 0, 4, 0, -4 degrees and lifts of 0, 3, 0, 3 pixels: one hop to
    // each side.
    set.Add("Sprites/Player/StickWalk_" + std::to_string(i), Stick(4 * std::sin(phase), 3 * std::abs(std::sin(phase))), kPivot, kWorldPpu,
            "The stick hopping along while walking (pair with FlameWalk).");
  }
}

}  // namespace kw::art
