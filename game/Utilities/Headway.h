#pragma once

#include "engine/core/Math.h"

namespace kw {
class World;
}

// Whether a creature walking towards a point still gets nearer. Its best distance so far must
// shrink by `step` within every `patience` seconds; a creature that stands wedged against a
// wall, or pushes against another one round the same fruit, has made no headway.
class Headway {
 public:
  static constexpr float kStep = 0.1f;

  void Start(float distance, double now) {
    _best = distance;
    _since = now;
  }
  // True once `patience` seconds have passed since the distance last shrank by kStep.
  bool Stalled(float distance, double now, double patience) {
    if (distance < _best - kStep) Start(distance, now);
    return now - _since > patience;
  }

 private:
  float _best = 0;
  double _since = 0;
};

// A walk's goal that the navigation mesh can take the walker to: the wanted point itself when a
// way from `from` leads there; else, of the points on the straight line from `from` to it, the
// farthest whose nearest point on the mesh a way leads to; else `from` (nowhere to go). Without
// a navigation mesh the wanted point is taken as it is.
kw::Vec2 ReachableGoal(kw::World& world, kw::Vec2 from, kw::Vec2 wanted);
// Whether a way on the mesh leads from `from` to within `within` of `to` (true without a mesh).
bool ReachableOnMesh(kw::World& world, kw::Vec2 from, kw::Vec2 to, float within);
