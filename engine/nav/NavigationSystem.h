#pragma once

#include <memory>
#include <string>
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
  // Cells a tenth of a map tile's side (2 units): the build of a full map stays a few
  // milliseconds, and the clearance is still kept exactly (see NavMesh's overhang).
  float cellSize = 0.2f;
  float agentRadius = 0.3f;     // clearance the mesh keeps from edges and obstacles
  float tileSize = 8;           // an obstacle change rebuilds the tiles it reaches
  float maxAgentRadius = 2.0f;  // sizes the crowd's neighbour grid
  // A position read back that is farther than this from where the crowd left the agent
  // (a respawn, a teleport) places the agent afresh instead of sliding it there.
  float teleportDistance = 1.0f;
  // SetDestination looks this far (per axis) for the nearest point of the mesh.
  float destinationSearch = 4.0f;
};

// The world's navigation: the mesh built from every enabled NavMeshSurface minus every
// NavMeshObstacle, and the one crowd all NavAgents walk in. The mesh is built at the start of
// the frame after the surfaces came (a loaded scene's first frame, before its first steps);
// an obstacle that comes or goes rebuilds only the tiles it reaches. The crowd holds as many
// agents as there are, and grows when more come.
class NavigationSystem : public System {
 public:
  // The world's navigation system, added on first use.
  static NavigationSystem& Of(World& world);

  NavigationSystem();
  ~NavigationSystem() override;

  void BeginFrame(World& world) override;
  void FixedStep(World& world) override;

  NavSettings& settings() { return settings_; }
  // The whole mesh is built again at the start of the next frame (or the next call that needs it).
  void MarkDirty() { meshDirty_ = true; }
  // Brings the mesh up to date now: the whole of it after a surface changed, else the tiles
  // of the obstacles that came or went.
  void EnsureBuilt();
  // nullptr before the first build or when there is no walkable area.
  const NavMesh* navMesh() const { return mesh_.get(); }
  dtCrowd* crowd() const { return crowd_; }
  int crowdCapacity() const { return crowdCapacity_; }
  // Tiles built again for obstacle changes so far.
  int tilesRebuilt() const { return tilesRebuilt_; }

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

  // An obstacle as it was cut out of the mesh (read when the mesh or its tiles are built).
  struct BakedObstacle {
    NavMeshObstacle* obstacle;
    bool baked = false;
    bool circle = true;
    NavCircle disc;
    NavRect box;
    NavRect bounds() const {
      return circle ? NavRect{disc.center - Vec2(disc.radius), disc.center + Vec2(disc.radius)} : box;
    }
  };

  bool ready() const { return crowd_ && !meshDirty_; }
  void Rebuild();
  void UpdateTiles();
  static void Bake(BakedObstacle& entry);
  NavBuildInput Input(std::string* names) const;
  dtCrowd* MakeCrowd(int capacity) const;
  void GrowCrowd();
  void Join(NavAgent& agent);
  void Leave(NavAgent& agent);
  void Place(NavAgent& agent, Vec2 position);
  void SyncIn(NavAgent& agent);
  void SyncOut(NavAgent& agent, float dt);
  static void Brake(dtCrowdAgent& ag, float dt);
  void SetAside();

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
  std::vector<BakedObstacle> obstacles_;
  std::unique_ptr<NavMesh> mesh_;
  dtCrowd* crowd_ = nullptr;
  dtCrowdAgent* slots_ = nullptr;  // the crowd's agents, crowdCapacity_ of them
  int crowdCapacity_ = 0;
  bool meshDirty_ = false;
  bool obstaclesPending_ = false;      // obstacles came that are not cut out yet
  std::vector<NavRect> changedAreas_;  // where obstacles went since the last build
  int tilesRebuilt_ = 0;
  int tilesAtLastUpdate_ = 0;  // tilesRebuilt_ when the crowd last moved its agents
  bool warnedFull_ = false;
  // Agents at rest left out of the current update or held still in it (see SetAside), and
  // where the agents stand.
  struct Spot {
    float x, z, radius, query;
    dtCrowdAgent* agent;
  };
  std::vector<dtCrowdAgent*> setAside_, heldStill_;
  std::vector<Spot> resting_, moving_;
  std::vector<int> byX_;  // the crowd's slots in order along x, as of the last step
};

}  // namespace kw
