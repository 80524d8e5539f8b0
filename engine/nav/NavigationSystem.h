#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/System.h"

class dtCrowd;
struct dtCrowdAgent;

namespace kw {

class NavAgent;
class NavMeshObstacle;
class NavMeshSurface;
class World;

struct NavSettings {
  float cellSize = 0.1f;
  float agentRadius = 0.3f;  // clearance the mesh keeps from edges and obstacles
  int maxAgents = 512;
  float maxAgentRadius = 2.0f;  // sizes the crowd's neighbour grid
  // A position read back that is farther than this from where the crowd left the agent
  // (a respawn, a teleport) places the agent afresh instead of sliding it there.
  float teleportDistance = 1.0f;
  // SetDestination looks this far (per axis) for the nearest point of the mesh.
  float destinationSearch = 4.0f;
};

// The world's navigation: the mesh built from every enabled NavMeshSurface minus every
// NavMeshObstacle, and the one crowd all NavAgents walk in. The mesh is built on the first
// physics step after surfaces or obstacles were added or removed.
class NavigationSystem : public System {
 public:
  // The world's navigation system, added on first use.
  static NavigationSystem& Of(World& world);

  NavigationSystem();
  ~NavigationSystem() override;

  void FixedStep(World& world) override;

  NavSettings& settings() { return settings_; }
  // Rebuild on the next physics step (or the next call that needs the mesh).
  void MarkDirty() { dirty_ = true; }
  // Builds the mesh now when something changed.
  void EnsureBuilt();
  // nullptr before the first build or when there is no walkable area.
  const NavMesh* navMesh() const { return mesh_.get(); }
  dtCrowd* crowd() const { return crowd_; }

 private:
  friend class NavAgent;
  friend class NavMeshSurface;
  friend class NavMeshObstacle;

  void AddAgent(NavAgent& agent);
  void RemoveAgent(NavAgent& agent);
  void AddSurface(NavMeshSurface& surface);
  void RemoveSurface(NavMeshSurface& surface);
  void AddObstacle(NavMeshObstacle& obstacle);
  void RemoveObstacle(NavMeshObstacle& obstacle);

  bool ready() const { return crowd_ && !dirty_; }
  void Rebuild();
  void Join(NavAgent& agent);
  void Leave(NavAgent& agent);
  void Place(NavAgent& agent, Vec2 position);
  void SyncIn(NavAgent& agent);
  void SyncOut(NavAgent& agent, float dt);
  static void Brake(dtCrowdAgent& ag, float dt);

  // For NavAgent's operations.
  bool RequestDestination(NavAgent& agent);
  void UpdateParams(NavAgent& agent);
  void Halt(NavAgent& agent);
  void Move(NavAgent& agent, Vec2 offset);
  bool HasPath(const NavAgent& agent) const;
  bool PathPending(const NavAgent& agent) const;
  float RemainingDistance(const NavAgent& agent) const;
  Vec2 Velocity(const NavAgent& agent) const;
  bool OnMesh(const NavAgent& agent) const;

  NavSettings settings_;
  std::vector<NavAgent*> agents_;
  std::vector<NavMeshSurface*> surfaces_;
  std::vector<NavMeshObstacle*> obstacles_;
  std::unique_ptr<NavMesh> mesh_;
  dtCrowd* crowd_ = nullptr;
  bool dirty_ = false;
  bool warnedFull_ = false;
};

}  // namespace kw
