#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kw {

namespace {

struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

constexpr unsigned short kWalkableFlag = 1;
// The mesh is flat at height 0; the voxel column only needs to hold it.
constexpr float kHeightRange = 1.0f;
constexpr float kCellHeight = 0.1f;

bool IsValidRect(const NavRect& r) { return r.max.x > r.min.x && r.max.y > r.min.y; }

}  // namespace

std::unique_ptr<NavMesh> NavMesh::Build(const NavBuildInput& input, std::string& error) {
  std::vector<NavRect> rects;
  for (const NavRect& r : input.walkable)
    if (IsValidRect(r)) rects.push_back(r);
  if (rects.empty()) {
    error = "no walkable area (every rectangle is empty)";
    return nullptr;
  }
  if (!(input.cellSize > 0) || !(input.agentRadius >= 0)) {
    error = "cell size must be above 0 and agent radius at least 0";
    return nullptr;
  }

  Vec2 lo = rects[0].min, hi = rects[0].max;
  for (const NavRect& r : rects) {
    lo = glm::min(lo, r.min);
    hi = glm::max(hi, r.max);
  }
  // Counted in doubles before Recast sees it: a rectangle out at infinity must not reach it.
  const double cellsX = (double(hi.x) - lo.x) / input.cellSize + 4,
               cellsY = (double(hi.y) - lo.y) / input.cellSize + 4;
  if (!std::isfinite(cellsX * cellsY) || cellsX * cellsY > kMaxNavCells) {
    error = "the walkable area (" + std::to_string(hi.x - lo.x) + " x " + std::to_string(hi.y - lo.y) +
            " units) is more than the " + std::to_string(static_cast<long>(kMaxNavCells)) +
            " cells one navigation mesh may have";
    return nullptr;
  }
  const float pad = input.cellSize * 2;
  rcConfig cfg{};
  cfg.cs = input.cellSize;
  cfg.ch = kCellHeight;
  cfg.bmin[0] = lo.x - pad;
  cfg.bmin[1] = -kHeightRange;
  cfg.bmin[2] = lo.y - pad;
  cfg.bmax[0] = hi.x + pad;
  cfg.bmax[1] = kHeightRange;
  cfg.bmax[2] = hi.y + pad;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  cfg.walkableSlopeAngle = 45;
  cfg.walkableHeight = static_cast<int>(std::ceil(kHeightRange / cfg.ch));
  cfg.walkableClimb = 1;
  cfg.walkableRadius = static_cast<int>(std::ceil(input.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;

  rcContext ctx(false);
  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "the walkable area is too large for one navigation mesh";
    return nullptr;
  }

  // Each rectangle as two flat triangles at height 0.
  std::vector<float> verts;
  std::vector<int> tris;
  for (const NavRect& r : rects) {
    const int base = static_cast<int>(verts.size() / 3);
    for (Vec2 corner : {r.min, Vec2(r.min.x, r.max.y), r.max, Vec2(r.max.x, r.min.y)})
      verts.insert(verts.end(), {corner.x, 0.0f, corner.y});
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  const int triCount = static_cast<int>(tris.size() / 3);
  std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), RC_WALKABLE_AREA);
  if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                            triCount, *solid, cfg.walkableClimb)) {
    error = "rasterizing the walkable area failed";
    return nullptr;
  }

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    error = "building the compact heightfield failed";
    return nullptr;
  }
  solid.reset();

  // Obstacles are cut out before eroding, so the agent radius is kept around them as well.
  for (const NavCircle& c : input.blockedCircles) {
    const float pos[3] = {c.center.x, -kHeightRange, c.center.y};
    rcMarkCylinderArea(&ctx, pos, c.radius, 2 * kHeightRange, RC_NULL_AREA, *chf);
  }
  for (const NavRect& b : input.blockedBoxes) {
    const float bmin[3] = {b.min.x, -kHeightRange, b.min.y};
    const float bmax[3] = {b.max.x, kHeightRange, b.max.y};
    rcMarkBoxArea(&ctx, bmin, bmax, RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "partitioning the walkable area failed";
    return nullptr;
  }

  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  RecastPtr<rcPolyMesh> poly(rcAllocPolyMesh());
  RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!contours || !poly || !detail ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
      !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly) ||
      !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
    error = "building the polygons failed";
    return nullptr;
  }
  if (poly->npolys == 0) {
    error = "no walkable area is left after the agent radius and the obstacles are taken off";
    return nullptr;
  }
  for (int i = 0; i < poly->npolys; ++i)
    poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = poly->verts;
  params.vertCount = poly->nverts;
  params.polys = poly->polys;
  params.polyAreas = poly->areas;
  params.polyFlags = poly->flags;
  params.polyCount = poly->npolys;
  params.nvp = poly->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = kHeightRange;
  params.walkableRadius = input.agentRadius;
  params.walkableClimb = cfg.walkableClimb * cfg.ch;
  rcVcopy(params.bmin, poly->bmin);
  rcVcopy(params.bmax, poly->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    error = "the walkable area has too many vertices for one navigation mesh";
    return nullptr;
  }
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(mesh);
    error = "Detour could not load the built mesh";
    return nullptr;
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, 2048))) {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    error = "Detour could not make a query for the mesh";
    return nullptr;
  }
  return std::unique_ptr<NavMesh>(new NavMesh(mesh, query));
}

NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::optional<Vec2> NavMesh::NearestPoint(Vec2 p, float searchRadius) const {
  float center[3], nearest[3];
  ToDetour(p, center);
  const float extents[3] = {searchRadius, kHeightRange, searchRadius};
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  if (dtStatusFailed(query_->findNearestPoly(center, extents, &filter, &ref, nearest)) || ref == 0)
    return std::nullopt;
  return FromDetour(nearest);
}

}  // namespace kw
