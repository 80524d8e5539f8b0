#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace kw {
class World;
}

// Something to keep away from while walking: an awake bush, a dashing huge terror.
struct BotDanger {
  kw::Vec2 position{0};
  float radius = 0;
  float weight = 1;
};

// The bot's legs: the way over the navigation mesh to a target, followed corner by corner,
// with feelers that turn it around whatever solid stands in the way (a tree, a wall the mesh
// does not know), a sidestep when it is pinned, and a bend away from dangers.
class BotPilot {
 public:
  // The joystick direction for this frame toward `target` from `from`; zero once within
  // `stopDistance`.
  kw::Vec2 Steer(kw::World& world, kw::Vec2 from, kw::Vec2 target, float stopDistance,
                 const std::vector<BotDanger>& dangers);
  // Forgets the way (a new target, a teleport).
  void Forget() { path_.clear(); }

  // The shortest way over the mesh, or empty when either end is off the mesh.
  static std::vector<kw::Vec2> FindWay(kw::World& world, kw::Vec2 from, kw::Vec2 to);
  // True when the way from `from` ends within `tolerance` of `to`.
  static bool Reaches(kw::World& world, kw::Vec2 from, kw::Vec2 to, float tolerance = 0.8f);
  // True when nothing solid stands between `from` and `to` (what stands at `to` itself, within
  // `near`, does not count): off the mesh, this is how far the bot trusts a straight walk.
  static bool Sees(kw::World& world, kw::Vec2 from, kw::Vec2 to, float near = 0.6f);
  // Reaches, or, where there is no mesh under `from`, Sees within `sight`.
  static bool CanGetTo(kw::World& world, kw::Vec2 from, kw::Vec2 to, float tolerance, float sight = 12);
  // The length of a way (its corners in order).
  static float Length(const std::vector<kw::Vec2>& way);

  // True when the last plan reaches its target.
  bool reachable() const { return reachable_; }

 private:
  kw::Vec2 Plan(kw::World& world, kw::Vec2 from, kw::Vec2 target);
  kw::Vec2 AroundObstacles(kw::World& world, kw::Vec2 from, kw::Vec2 direction);
  bool Clear(kw::World& world, kw::Vec2 from, kw::Vec2 direction) const;

  std::vector<kw::Vec2> path_;
  std::size_t next_ = 0;
  kw::Vec2 plannedTarget_{0};
  double plannedAt_ = -1;
  bool reachable_ = false;
  int side_ = 1;  // which way the feelers turn first: 1 counter-clockwise, -1 clockwise
  double sideUntil_ = 0;
  // Pinned: pushing without moving.
  kw::Vec2 lastPosition_{0};
  double lastMovedAt_ = 0;
  double sidestepUntil_ = 0;
  kw::Vec2 sidestep_{0};
};
