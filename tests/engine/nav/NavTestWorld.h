/*
 * Sets up a scene world with the navigation components registered and one walkable surface, then
 * lets tests add agents and rocks and advance time in fixed frames. The references it hands out
 * belong to objects in that world, so they must not outlive it.
 */
#pragma once

#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/scene/World.h"

namespace kw::test {

// A world with walkable rectangles and helpers to place agents and obstacles.
class NavTestWorld {
 public:
  explicit NavTestWorld(std::vector<NavRect> walkable) {
    RegisterNavComponents(registry_);
    world_.CreateObject("Ground").AddComponent<NavMeshSurface>().SetRects(std::move(walkable));
  }

  World& world() { return world_; }

  NavAgent& Agent(Vec2 at, float speed = 3.5f) {
    SceneObject& o = world_.CreateObject("Agent");
    o.transform().SetPosition(Vec3(at, 0));
    NavAgent& agent = o.AddComponent<NavAgent>();
    agent.SetRadius(0.3f);
    agent.SetSpeed(speed);
    return agent;
  }

  NavMeshObstacle& Circle(Vec2 at, float radius) {
    SceneObject& o = world_.CreateObject("Rock");
    o.transform().SetPosition(Vec3(at, 0));
    NavMeshObstacle& obstacle = o.AddComponent<NavMeshObstacle>();
    obstacle.radius = radius;
    return obstacle;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_.Frame(0.02f);
  }

  // Steps until `done` holds or `maxFrames` have passed; true when it held.
  template <class F>
  bool StepUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    // Looks once more after the final frame, so `done` can run maxFrames + 1 times and may see a
    // goal reached in the last step.
    return done();
  }

 private:
  // Must stay above world_, which points to it: members are destroyed in reverse order, so the
  // world goes first.
  ComponentRegistry registry_;
  World world_{{.registry = &registry_}};
};

inline Vec2 At(const NavAgent& agent) { return Vec2(agent.transform().position()); }

}  // namespace kw::test
