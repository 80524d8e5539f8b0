/*
 * Collects timed world-space lines and drops the expired ones as each frame begins.
 */
#include "engine/render/DebugDraw.h"

#include "engine/scene/World.h"

namespace kw {

void DebugDraw::DrawLine(World& world, Vec3 from, Vec3 to, Color color, float seconds) {
  if (auto* draw = world.GetSystem<DebugDraw>()) draw->Add({from, to, color, world.time().time + seconds});
}

void DebugDraw::BeginFrame(World& world) {
  const double now = world.time().time;
  kept_.clear();
  // A line of 0 seconds stays until game time moves past the moment it was added.
  for (const Line& l : lines_)
    if (l.until >= now) kept_.push_back(l);
  lines_.swap(kept_);
}

}  // namespace kw
