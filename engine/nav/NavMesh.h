#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace kw {

// An axis-aligned rectangle of the game's plane.
struct NavRect {
  Vec2 min{0};
  Vec2 max{0};
};

struct NavCircle {
  Vec2 center{0};
  float radius = 0;
};

// Bounds of one mesh: Recast's time and memory grow with the cells it voxelises, so a build
// of more cells than this (2000 x 2000, 200 x 200 units at cells of 0.1) is refused, and so
// is a surface rectangle with a side over 200 units or a corner farther than 100000 units.
inline constexpr double kMaxNavCells = 4'000'000;
inline constexpr float kMaxNavRectSide = 200;
inline constexpr float kMaxNavCoordinate = 100'000;

// What a navigation mesh is built from: walkable rectangles minus blocked circles and boxes.
struct NavBuildInput {
  std::vector<NavRect> walkable;
  std::vector<NavCircle> blockedCircles;
  std::vector<NavRect> blockedBoxes;
  float cellSize = 0.1f;
  // Clearance kept from every edge of the walkable area and from every obstacle.
  float agentRadius = 0.3f;
  // The side of one tile; a change rebuilds only the tiles it reaches.
  float tileSize = 8;
  // Threads that build tiles side by side; 0 takes as many as the machine has, up to
  // kMaxNavBuildThreads. The mesh is the same however many build it.
  int buildThreads = 0;
};

inline constexpr int kMaxNavBuildThreads = 4;

// A built Detour navigation mesh, in square tiles, and a query object on it. The game's
// (x, y) is Detour's (x, 0, y).
class NavMesh {
 public:
  // nullptr with `error` filled when there is nothing walkable or Recast fails.
  static std::unique_ptr<NavMesh> Build(const NavBuildInput& input, std::string& error);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Builds again, from `input` (the walkable area of the whole build, obstacles as they are
  // now), every tile whose polygons a change inside `areas` can reach, each once. `rebuilt`
  // counts them; false with `error` filled when one failed (that tile is left empty).
  bool RebuildAreas(const NavBuildInput& input, const std::vector<NavRect>& areas, int& rebuilt,
                    std::string& error);
  int tileCount() const { return tilesX_ * tilesY_; }

  dtNavMesh& mesh() const { return *mesh_; }
  dtNavMeshQuery& query() const { return *query_; }

  // The closest point of the mesh within `searchRadius` of p (measured per axis), if any.
  std::optional<Vec2> NearestPoint(Vec2 p, float searchRadius) const;
  // The corners of a walk on the mesh from the point nearest `from` to the point nearest `to`
  // (both within `searchRadius`), both ends included; empty when either end is off the mesh
  // or the mesh does not connect them.
  std::vector<Vec2> FindPath(Vec2 from, Vec2 to, float searchRadius) const;

 private:
  struct Tile;
  NavMesh() = default;
  // Builds the tiles (x, y) from `input`, side by side, and puts them in the mesh in the
  // order given, each in place of the one there was. False with the first failure's error
  // (its tile left empty) when any failed; `built` counts those that did not.
  bool BuildTiles(const NavBuildInput& input, const std::vector<std::pair<int, int>>& tiles, int& built,
                  std::string& error);
  void BuildTile(const NavBuildInput& input, int x, int y, Tile& tile) const;

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  Vec2 origin_{0};
  float tileWorld_ = 0;  // a tile's side in units, whole cells
  int tileCells_ = 0;
  int tilesX_ = 0;
  int tilesY_ = 0;
};

// Game plane <-> Detour space.
inline void ToDetour(Vec2 p, float* out) {
  out[0] = p.x;
  out[1] = 0;
  out[2] = p.y;
}
inline Vec2 FromDetour(const float* p) { return Vec2(p[0], p[2]); }

}  // namespace kw
