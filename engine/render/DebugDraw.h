#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/System.h"

namespace kw {

class World;

// Lines in world space drawn over the world for one frame (or `seconds` of game time).
// A world without a renderer has no DebugDraw system, and the calls do nothing.
class DebugDraw : public System {
 public:
  struct Line {
    Vec3 from, to;
    Color color;
    double until;  // game time after which it goes
  };

  static void DrawLine(World& world, Vec3 from, Vec3 to, Color color = Color(1), float seconds = 0);
  static void DrawRay(World& world, Vec3 start, Vec3 direction, Color color = Color(1), float seconds = 0) {
    DrawLine(world, start, start + direction, color, seconds);
  }

  void Add(const Line& line) { lines_.push_back(line); }
  const std::vector<Line>& lines() const { return lines_; }

  // Lines whose time is over go before anything else of the frame draws new ones.
  void BeginFrame(World& world) override;

 private:
  std::vector<Line> lines_;
  std::vector<Line> kept_;
};

}  // namespace kw
