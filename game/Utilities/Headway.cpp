#include "game/Utilities/Headway.h"

#include <glm/geometric.hpp>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/scene/World.h"

namespace {

// How far from the mesh a point may lie and still be on it: a creature's body stands off
// the walls by its radius.
constexpr float kSearch = 1.5f;
// Points tried on the line to an unreachable goal, from the goal's end back to the walker.
constexpr float kTries[] = {1.0f, 0.75f, 0.5f, 0.25f};

const kw::NavMesh* MeshOf(kw::World& world) {
  kw::NavigationSystem* navigation = world.GetSystem<kw::NavigationSystem>();
  return navigation ? navigation->navMesh() : nullptr;
}

}  // namespace

bool ReachableOnMesh(kw::World& world, kw::Vec2 from, kw::Vec2 to, float within) {
  const kw::NavMesh* mesh = MeshOf(world);
  if (!mesh) return true;
  const std::vector<kw::Vec2> way = mesh->FindPath(from, to, kSearch);
  return !way.empty() && glm::distance(way.back(), to) <= within;
}

kw::Vec2 ReachableGoal(kw::World& world, kw::Vec2 from, kw::Vec2 wanted) {
  const kw::NavMesh* mesh = MeshOf(world);
  if (!mesh) return wanted;
  for (const float t : kTries) {
    const kw::Vec2 point = from + (wanted - from) * t;
    const std::optional<kw::Vec2> onMesh = mesh->NearestPoint(point, kSearch);
    if (!onMesh) continue;
    const std::vector<kw::Vec2> way = mesh->FindPath(from, *onMesh, kSearch);
    if (!way.empty()) return way.back();
  }
  return from;
}
