#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace kw {

namespace {

struct RecastFree {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

constexpr unsigned short kWalkableFlag = 1;
// The mesh is flat at height 0; the voxel column only needs to hold it.
constexpr float kHeightRange = 1.0f;
constexpr float kCellHeight = 0.1f;
// Polygon references hold the tile and the polygon in 22 bits (the rest is Detour's salt).
constexpr int kReferenceBits = 22;
constexpr int kMaxTileBits = 12;

bool IsValidRect(const NavRect& r) { return r.max.x > r.min.x && r.max.y > r.min.y; }
bool Overlap(const NavRect& a, const NavRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
NavRect BoundsOf(const NavCircle& c) { return {c.center - Vec2(c.radius), c.center + Vec2(c.radius)}; }

int BitsFor(int count) {
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  return bits;
}

int WalkableRadiusCells(const NavBuildInput& input) {
  return static_cast<int>(std::ceil(input.agentRadius / input.cellSize));
}
// The clearance is eroded in whole cells. When the agent radius is not a whole number of
// cells, the cells are laid so that the walkable area, grown by what the whole cells take off
// beyond the radius (and the obstacles shrunk by as much), is covered by whole cells: then
// the edges of an area laid out on the cell grid (a tile map's) keep exactly the radius.
float Overhang(const NavBuildInput& input) {
  return std::max(0.0f, static_cast<float>(WalkableRadiusCells(input)) * input.cellSize - input.agentRadius);
}
// Cells around a tile that its build looks at: the clearance, and a few more so that the
// polygons of neighbouring tiles meet.
int BorderCells(const NavBuildInput& input) { return WalkableRadiusCells(input) + 3; }

// Spans at this height stand for the plane: the heightfield's floor is at -kHeightRange.
constexpr unsigned short kPlaneSpan = static_cast<unsigned short>(kHeightRange / kCellHeight) + 1;

// The walkable area is one flat layer: a grid of cells, each open (one span at the plane's
// height) or not, with a ring of closed cells around it so that no neighbour is out of bounds.
struct FlatGrid {
  int w = 0, h = 0, stride = 0;
  std::vector<unsigned char> open;
  std::vector<int> spanOf;  // by padded cell, -1 when closed

  float originX = 0, originZ = 0, cs = 1;

  int At(int x, int z) const { return (z + 1) * stride + x + 1; }
  // The cells [first, end) whose centres lie in [lo, hi).
  std::pair<int, int> Cells(float lo, float hi, float origin, int count) const {
    const auto first = [&](float v) {
      return std::clamp(static_cast<int>(std::ceil((v - origin) / cs - 0.5f)), 0, count);
    };
    return {first(lo), first(hi)};
  }
  template <class F>
  void ForCentresIn(const NavRect& r, F&& f) const {
    const auto [x0, x1] = Cells(r.min.x, r.max.x, originX, w);
    const auto [z0, z1] = Cells(r.min.y, r.max.y, originZ, h);
    for (int z = z0; z < z1; ++z)
      for (int x = x0; x < x1; ++x) f(At(x, z));
  }
};

NavRect Grown(const NavRect& r, float by) { return {r.min - Vec2(by), r.max + Vec2(by)}; }

// The compact heightfield is filled straight from the rectangles (grown by `grow`) instead
// of rasterising them: a cell is open when its centre lies in a rectangle; open cells side by
// side are connected.
bool FillWalkable(const std::vector<NavRect>& walkable, float grow, const rcConfig& cfg, FlatGrid& grid,
                  rcCompactHeightfield& chf) {
  const int w = cfg.width, h = cfg.height;
  grid.w = w;
  grid.h = h;
  grid.stride = w + 2;
  grid.originX = cfg.bmin[0];
  grid.originZ = cfg.bmin[2];
  grid.cs = cfg.cs;
  grid.open.assign(static_cast<std::size_t>(grid.stride * (h + 2)), 0);
  grid.spanOf.assign(grid.open.size(), -1);
  for (const NavRect& r : walkable)
    if (IsValidRect(r)) grid.ForCentresIn(Grown(r, grow), [&](int c) { grid.open[c] = 1; });
  int count = 0;
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x)
      if (grid.open[grid.At(x, z)]) grid.spanOf[grid.At(x, z)] = count++;

  chf.width = w;
  chf.height = h;
  chf.spanCount = count;
  chf.walkableHeight = cfg.walkableHeight;
  chf.walkableClimb = cfg.walkableClimb;
  chf.maxRegions = 0;
  rcVcopy(chf.bmin, cfg.bmin);
  rcVcopy(chf.bmax, cfg.bmax);
  chf.bmax[1] += static_cast<float>(cfg.walkableHeight) * cfg.ch;
  chf.cs = cfg.cs;
  chf.ch = cfg.ch;
  if (count == 0) return true;
  chf.cells = static_cast<rcCompactCell*>(
      rcAlloc(sizeof(rcCompactCell) * static_cast<std::size_t>(w * h), RC_ALLOC_PERM));
  chf.spans = static_cast<rcCompactSpan*>(
      rcAlloc(sizeof(rcCompactSpan) * static_cast<std::size_t>(count), RC_ALLOC_PERM));
  chf.areas = static_cast<unsigned char*>(rcAlloc(static_cast<std::size_t>(count), RC_ALLOC_PERM));
  if (!chf.cells || !chf.spans || !chf.areas) return false;
  std::memset(chf.areas, RC_WALKABLE_AREA, static_cast<std::size_t>(count));
  int offset[4];
  for (int dir = 0; dir < 4; ++dir) offset[dir] = rcGetDirOffsetY(dir) * grid.stride + rcGetDirOffsetX(dir);
  unsigned int index = 0;
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      const int at = grid.At(x, z);
      rcCompactCell& cell = chf.cells[z * w + x];
      cell.index = index;
      cell.count = grid.open[at];
      if (!cell.count) continue;
      rcCompactSpan& span = chf.spans[index++];
      span.y = kPlaneSpan;
      span.h = 0xff;
      span.reg = 0;
      span.con = 0;
      for (int dir = 0; dir < 4; ++dir)
        rcSetCon(span, dir, grid.open[at + offset[dir]] ? 0 : RC_NOT_CONNECTED);
    }
  return true;
}

// Recast's erosion (rcErodeWalkableArea: a chamfer distance from the edge, 2 a side step and
// 3 a diagonal one, cells nearer than the radius taken off), done on the flat grid: the same
// cells go, in a fraction of the time.
void ErodeFlat(const FlatGrid& grid, int radius, rcCompactHeightfield& chf) {
  const int stride = grid.stride;
  const std::size_t size = grid.open.size();
  std::vector<unsigned char> walkable(size, 0), dist(size, 0);
  for (std::size_t c = 0; c < size; ++c)
    walkable[c] = grid.spanOf[c] >= 0 && chf.areas[grid.spanOf[c]] != RC_NULL_AREA;
  for (int z = 0; z < grid.h; ++z)
    for (int x = 0; x < grid.w; ++x) {
      const int c = grid.At(x, z);
      if (walkable[c] && walkable[c - 1] && walkable[c + 1] && walkable[c - stride] && walkable[c + stride])
        dist[c] = 0xff;
    }
  const auto relax = [&](int c, int from, int step) {
    const int d = std::min(static_cast<int>(dist[from]) + step, 255);
    if (d < dist[c]) dist[c] = static_cast<unsigned char>(d);
  };
  const unsigned char* open = grid.open.data();
  for (int z = 0; z < grid.h; ++z)
    for (int x = 0; x < grid.w; ++x) {
      const int c = grid.At(x, z);
      if (!open[c]) continue;
      if (open[c - 1]) {
        relax(c, c - 1, 2);
        if (open[c - 1 - stride]) relax(c, c - 1 - stride, 3);
      }
      if (open[c - stride]) {
        relax(c, c - stride, 2);
        if (open[c + 1 - stride]) relax(c, c + 1 - stride, 3);
      }
    }
  for (int z = grid.h - 1; z >= 0; --z)
    for (int x = grid.w - 1; x >= 0; --x) {
      const int c = grid.At(x, z);
      if (!open[c]) continue;
      if (open[c + 1]) {
        relax(c, c + 1, 2);
        if (open[c + 1 + stride]) relax(c, c + 1 + stride, 3);
      }
      if (open[c + stride]) {
        relax(c, c + stride, 2);
        if (open[c - 1 + stride]) relax(c, c - 1 + stride, 3);
      }
    }
  const int threshold = radius * 2;
  for (std::size_t c = 0; c < size; ++c)
    if (open[c] && dist[c] < threshold) chf.areas[grid.spanOf[c]] = RC_NULL_AREA;
}

// work(i) for every i below `count`, on up to `threads` threads (the calling one among them).
// The browser's build has no threads: there the calling thread does it all.
template <class F>
void ForEachSideBySide(int count, [[maybe_unused]] int threads, F&& work) {
#ifndef __EMSCRIPTEN__
  // Tiles a thread takes at the least: fewer are built on the calling thread alone, where
  // starting threads would cost more than it saves.
  constexpr int kTilesPerThread = 8;
  if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(std::min(threads, count / kTilesPerThread), 1, kMaxNavBuildThreads);
  if (threads > 1) {
    std::atomic<int> next{0};
    const auto run = [&] {
      for (int i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::jthread> helpers;
    for (int t = 1; t < threads; ++t) helpers.emplace_back(run);
    run();
    return;
  }
#endif
  for (int i = 0; i < count; ++i) work(i);
}

}  // namespace

// A tile's Detour data as built, before the mesh takes it over.
struct NavMesh::Tile {
  unsigned char* data = nullptr;
  int size = 0;
  std::string error;  // why the tile could not be built
  Tile() = default;
  Tile(const Tile&) = delete;
  Tile& operator=(const Tile&) = delete;
  ~Tile() { dtFree(data); }
};

std::unique_ptr<NavMesh> NavMesh::Build(const NavBuildInput& input, std::string& error) {
  std::vector<NavRect> rects;
  for (const NavRect& r : input.walkable)
    if (IsValidRect(r)) rects.push_back(r);
  if (rects.empty()) {
    error = "no walkable area (every rectangle is empty)";
    return nullptr;
  }
  if (!(input.cellSize > 0) || !(input.agentRadius >= 0) || !(input.tileSize > 0)) {
    error = "cell size and tile size must be above 0 and agent radius at least 0";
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

  std::unique_ptr<NavMesh> nav(new NavMesh());
  // A margin of whole cells, about half a unit (at least two cells): tile seams then fall
  // between the lines of a map laid out in whole units, not a cell away from an edge (a strip
  // of one cell at a tile's side gets no polygon).
  const float pad = static_cast<float>(std::max(2L, std::lround(0.5f / input.cellSize))) * input.cellSize;
  nav->origin_ = lo - Vec2(pad + Overhang(input));
  const Vec2 extent = hi + Vec2(pad) - nav->origin_;
  nav->tileCells_ = std::max(16, static_cast<int>(std::lround(input.tileSize / input.cellSize)));
  // Bigger tiles when the area would need more of them than a polygon reference can tell apart.
  for (;;) {
    nav->tileWorld_ = static_cast<float>(nav->tileCells_) * input.cellSize;
    nav->tilesX_ = std::max(1, static_cast<int>(std::ceil(extent.x / nav->tileWorld_)));
    nav->tilesY_ = std::max(1, static_cast<int>(std::ceil(extent.y / nav->tileWorld_)));
    if (BitsFor(nav->tileCount()) <= kMaxTileBits) break;
    nav->tileCells_ *= 2;
  }
  const int tileBits = BitsFor(nav->tileCount());

  dtNavMeshParams params{};
  params.orig[0] = nav->origin_.x;
  params.orig[1] = -kHeightRange;
  params.orig[2] = nav->origin_.y;
  params.tileWidth = nav->tileWorld_;
  params.tileHeight = nav->tileWorld_;
  params.maxTiles = nav->tileCount();
  params.maxPolys = 1 << (kReferenceBits - tileBits);
  nav->mesh_ = dtAllocNavMesh();
  if (!nav->mesh_ || dtStatusFailed(nav->mesh_->init(&params))) {
    error = "Detour could not make a mesh of " + std::to_string(nav->tileCount()) + " tiles";
    return nullptr;
  }
  nav->query_ = dtAllocNavMeshQuery();
  if (!nav->query_ || dtStatusFailed(nav->query_->init(nav->mesh_, 2048))) {
    error = "Detour could not make a query for the mesh";
    return nullptr;
  }
  std::vector<std::pair<int, int>> tiles;
  for (int y = 0; y < nav->tilesY_; ++y)
    for (int x = 0; x < nav->tilesX_; ++x) tiles.emplace_back(x, y);
  int tilesBuilt = 0;
  if (!nav->BuildTiles(input, tiles, tilesBuilt, error)) return nullptr;

  const dtNavMesh& built = *nav->mesh_;
  bool any = false;
  for (int i = 0; i < built.getMaxTiles() && !any; ++i) {
    const dtMeshTile* tile = built.getTile(i);
    any = tile && tile->header && tile->header->polyCount > 0;
  }
  if (!any) {
    error = "no walkable area is left after the agent radius and the obstacles are taken off";
    return nullptr;
  }
  return nav;
}

bool NavMesh::RebuildAreas(const NavBuildInput& input, const std::vector<NavRect>& areas, int& rebuilt,
                           std::string& error) {
  rebuilt = 0;
  const float reach = static_cast<float>(BorderCells(input)) * input.cellSize;
  const auto tileOf = [&](float v, float o, int count) {
    return std::clamp(static_cast<int>(std::floor((v - o) / tileWorld_)), 0, count - 1);
  };
  std::vector<bool> touched(static_cast<std::size_t>(tileCount()), false);
  for (const NavRect& area : areas) {
    const int x0 = tileOf(area.min.x - reach, origin_.x, tilesX_),
              x1 = tileOf(area.max.x + reach, origin_.x, tilesX_);
    const int y0 = tileOf(area.min.y - reach, origin_.y, tilesY_),
              y1 = tileOf(area.max.y + reach, origin_.y, tilesY_);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) touched[static_cast<std::size_t>(y * tilesX_ + x)] = true;
  }
  std::vector<std::pair<int, int>> tiles;
  for (int y = 0; y < tilesY_; ++y)
    for (int x = 0; x < tilesX_; ++x)
      if (touched[static_cast<std::size_t>(y * tilesX_ + x)]) tiles.emplace_back(x, y);
  return BuildTiles(input, tiles, rebuilt, error);
}

bool NavMesh::BuildTiles(const NavBuildInput& input, const std::vector<std::pair<int, int>>& tiles,
                         int& built, std::string& error) {
  std::vector<Tile> made(tiles.size());
  // Each tile reads only the input and the layout, so any number can be built at once.
  ForEachSideBySide(static_cast<int>(tiles.size()), input.buildThreads, [&](int i) {
    const auto [x, y] = tiles[static_cast<std::size_t>(i)];
    BuildTile(input, x, y, made[static_cast<std::size_t>(i)]);
  });
  built = 0;
  bool ok = true;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const auto [x, y] = tiles[i];
    Tile& tile = made[i];
    if (const dtTileRef old = mesh_->getTileRefAt(x, y, 0)) mesh_->removeTile(old, nullptr, nullptr);
    if (tile.data && dtStatusFailed(mesh_->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr)))
      tile.error = "Detour could not add a tile of the mesh";
    else
      tile.data = nullptr;  // the mesh's now (or nothing walkable there)
    if (tile.error.empty()) {
      ++built;
    } else if (ok) {
      error = tile.error;
      ok = false;
    }
  }
  return ok;
}

// One tile from scratch: the walkable rectangles that reach it, less the obstacles that
// reach it, eroded by the clearance, cut into polygons that meet the neighbours' at the edges.
// No data and no error: nothing walkable there.
void NavMesh::BuildTile(const NavBuildInput& input, int x, int y, Tile& tile) const {
  std::string& error = tile.error;
  const int border = BorderCells(input);
  rcConfig cfg{};
  cfg.cs = input.cellSize;
  cfg.ch = kCellHeight;
  cfg.borderSize = border;
  cfg.tileSize = tileCells_;
  cfg.width = cfg.height = tileCells_ + 2 * border;
  const Vec2 tileMin = origin_ + Vec2(static_cast<float>(x), static_cast<float>(y)) * tileWorld_;
  const Vec2 lo = tileMin - Vec2(static_cast<float>(border) * cfg.cs);
  const Vec2 hi = tileMin + Vec2(tileWorld_) + Vec2(static_cast<float>(border) * cfg.cs);
  cfg.bmin[0] = lo.x;
  cfg.bmin[1] = -kHeightRange;
  cfg.bmin[2] = lo.y;
  cfg.bmax[0] = hi.x;
  cfg.bmax[1] = kHeightRange;
  cfg.bmax[2] = hi.y;
  cfg.walkableSlopeAngle = 45;
  cfg.walkableHeight = static_cast<int>(std::ceil(kHeightRange / cfg.ch));
  cfg.walkableClimb = 1;
  cfg.walkableRadius = WalkableRadiusCells(input);
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Every piece is kept: the area is drawn, not scanned, so a small one is no noise, and a
  // region cut small by a tile's side must not leave a hole at the seam.
  cfg.minRegionArea = 0;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;

  const NavRect reach{lo, hi};
  const float overhang = Overhang(input);
  FlatGrid grid;
  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !FillWalkable(input.walkable, overhang, cfg, grid, *chf)) {
    error = "the walkable area is too large for one navigation mesh";
    return;
  }
  if (chf->spanCount == 0) return;  // nothing walkable here

  rcContext ctx(false);
  // Obstacles are cut out before eroding, so the agent radius is kept around them as well.
  for (const NavCircle& c : input.blockedCircles) {
    if (!Overlap(BoundsOf(c), reach)) continue;
    const float pos[3] = {c.center.x, -kHeightRange, c.center.y};
    rcMarkCylinderArea(&ctx, pos, std::max(0.0f, c.radius - overhang), 2 * kHeightRange, RC_NULL_AREA, *chf);
  }
  for (const NavRect& b : input.blockedBoxes) {
    if (!Overlap(b, reach)) continue;
    grid.ForCentresIn(Grown(b, -overhang), [&](int c) {
      if (grid.spanOf[c] >= 0) chf->areas[grid.spanOf[c]] = RC_NULL_AREA;
    });
  }
  ErodeFlat(grid, cfg.walkableRadius, *chf);
  // Layers rather than watershed regions: no distance field, and on a flat open map the
  // polygons come out as well shaped.
  if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) {
    error = "partitioning the walkable area failed";
    return;
  }
  RecastPtr<rcContourSet> contours(rcAllocContourSet());
  RecastPtr<rcPolyMesh> poly(rcAllocPolyMesh());
  if (!contours || !poly ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
      !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
    error = "building the polygons failed";
    return;
  }
  if (poly->npolys == 0) return;
  for (int i = 0; i < poly->npolys; ++i)
    poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  // Flat: Detour's own triangulation of the polygons is the detail mesh.
  dtNavMeshCreateParams params{};
  params.verts = poly->verts;
  params.vertCount = poly->nverts;
  params.polys = poly->polys;
  params.polyAreas = poly->areas;
  params.polyFlags = poly->flags;
  params.polyCount = poly->npolys;
  params.nvp = poly->nvp;
  params.walkableHeight = kHeightRange;
  params.walkableRadius = input.agentRadius;
  params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
  params.tileX = x;
  params.tileY = y;
  params.tileLayer = 0;
  rcVcopy(params.bmin, poly->bmin);
  rcVcopy(params.bmax, poly->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  if (!dtCreateNavMeshData(&params, &tile.data, &tile.size))
    error = "a tile of the walkable area has too many vertices";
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
