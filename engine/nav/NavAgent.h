#pragma once

#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavBodyLink.h"
#include "engine/scene/Component.h"

namespace kw {

class NavigationSystem;

// Walks its object over the navigation mesh with the world's crowd. Without a body (or
// with a static one) the agent moves the transform; a dynamic or kinematic body is steered
// through its velocity, and wherever the body ends up is read back every physics step. The
// object is never rotated.
class NavAgent : public Component {
 public:
  static void Reflect(TypeBuilder<NavAgent>& t) {
    t.Field("speed", &NavAgent::speed_)
        .Field("acceleration", &NavAgent::acceleration_)
        .Field("radius", &NavAgent::radius_)
        .Field("avoidancePriority", &NavAgent::avoidancePriority_)
        .Field("updateRotation", &NavAgent::updateRotation_)
        .Field("isStopped", &NavAgent::isStopped_);
  }

  // Plans a path to the point of the mesh nearest `target` (within a few units). False, and
  // the agent stays where it is, when no part of the mesh is that close.
  bool SetDestination(Vec2 target);
  // Forgets the destination; the agent slows to a halt.
  void ResetPath();
  Vec2 destination() const { return destination_; }
  bool hasPath() const;
  bool pathPending() const;
  // Along the path to the destination; 0 without one.
  float remainingDistance() const;
  Vec2 velocity() const;
  bool isOnNavMesh() const;

  // Moves the object by `offset` at once, sliding along the edge of the mesh. The path, if
  // any, follows.
  void Move(Vec2 offset);

  // A stopped agent halts at once and keeps its destination and path; Resume goes on.
  void Stop() { SetStopped(true); }
  void Resume() { SetStopped(false); }
  void SetStopped(bool stopped);
  bool isStopped() const { return isStopped_; }

  float speed() const { return speed_; }
  void SetSpeed(float speed);
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float acceleration);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // 0 to 99: agents give way to those with a lower number.
  int avoidancePriority() const { return avoidancePriority_; }
  void SetAvoidancePriority(int priority);
  // Kept for the game's code; the agent never rotates its object either way.
  bool updateRotation() const { return updateRotation_; }
  void SetUpdateRotation(bool update) { updateRotation_ = update; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;

  void ParamsChanged();

  float speed_ = 3.5f;
  float acceleration_ = 8;
  float radius_ = 0.5f;
  int avoidancePriority_ = 50;
  bool updateRotation_ = false;
  bool isStopped_ = false;

  Vec2 destination_{0};
  bool hasDestination_ = false;

  // Kept by NavigationSystem.
  NavigationSystem* system_ = nullptr;
  std::size_t systemIndex_ = 0;
  int crowdIndex_ = -1;
  Vec2 crowdPosition_{0};  // where the crowd last put the agent
  Vec2 objectPosition_{0};  // where the object was at the last read
  bool steering_ = false;  // drove the body's velocity last step
  NavBodyLink body_;
};

}  // namespace kw
