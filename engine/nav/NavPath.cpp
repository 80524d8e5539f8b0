#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>

#include "engine/nav/NavMesh.h"

namespace kw {

std::vector<Vec2> NavMesh::FindPath(Vec2 from, Vec2 to, float searchRadius) const {
  constexpr int kMaxPolys = 4096;
  const float extents[3] = {searchRadius, 1.0f, searchRadius};
  // A query of its own: the mesh's shared one has too few nodes for a walk across a whole map.
  dtNavMeshQuery query;
  if (dtStatusFailed(query.init(mesh_, 65535))) return {};
  dtQueryFilter filter;
  float a[3], b[3], start[3], end[3];
  ToDetour(from, a);
  ToDetour(to, b);
  dtPolyRef startRef = 0, endRef = 0;
  if (dtStatusFailed(query.findNearestPoly(a, extents, &filter, &startRef, start)) || !startRef) return {};
  if (dtStatusFailed(query.findNearestPoly(b, extents, &filter, &endRef, end)) || !endRef) return {};
  // Detour answers with any polygon whose bounds meet the box, however far its nearest point.
  const auto near = [&](const float* asked, const float* found) {
    return std::abs(asked[0] - found[0]) <= searchRadius && std::abs(asked[2] - found[2]) <= searchRadius;
  };
  if (!near(a, start) || !near(b, end)) return {};
  std::vector<dtPolyRef> polys(kMaxPolys);
  int count = 0;
  const dtStatus status =
      query.findPath(startRef, endRef, start, end, &filter, polys.data(), &count, kMaxPolys);
  if (dtStatusFailed(status) || count == 0 || polys[static_cast<std::size_t>(count - 1)] != endRef) return {};
  // A partial path ends on the polygon nearest the goal, not at it.
  if (dtStatusDetail(status, DT_PARTIAL_RESULT)) return {};
  std::vector<float> corners(kMaxPolys * 3);
  int cornerCount = 0;
  if (dtStatusFailed(query.findStraightPath(start, end, polys.data(), count, corners.data(), nullptr, nullptr,
                                            &cornerCount, kMaxPolys)))
    return {};
  std::vector<Vec2> out;
  for (int i = 0; i < cornerCount; ++i) out.push_back(FromDetour(&corners[static_cast<std::size_t>(i * 3)]));
  return out;
}

}  // namespace kw
