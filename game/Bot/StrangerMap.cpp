/*
 * Keeps the remembered ground as a square grid in flat arrays and finds ways over its open cells.
 * Flood runs a cheapest-first search from one point and leaves cost, parent and stamp for each
 * cell it touches. CostTo and WayTo only read those results, so they answer for the latest Flood
 * and must be asked again after another one.
 */
#include "game/Bot/StrangerMap.h"

#include <algorithm>
#include <cmath>
#include <queue>

StrangerMap::StrangerMap() : width_(2 * kHalfWidth) {
  const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(width_);
  ground_.assign(cells, Ground::Unknown);
  cost_.assign(cells, 0);
  parent_.assign(cells, -1);
  stamp_.assign(cells, 0);
}

StrangerMap::Cell StrangerMap::CellOf(kw::Vec2 p) const {
  // Floor, not truncation, keeps cells even across the origin: x = -0.3 gives -0.6 and so cell -1,
  // where a plain cast would give 0 and make that cell double width.
  return {static_cast<int>(std::floor(p.x / kCellSize)), static_cast<int>(std::floor(p.y / kCellSize))};
}

kw::Vec2 StrangerMap::CentreOf(Cell c) const {
  return {(static_cast<float>(c.x) + 0.5f) * kCellSize, (static_cast<float>(c.y) + 0.5f) * kCellSize};
}

bool StrangerMap::Inside(Cell c) const {
  return c.x >= -kHalfWidth && c.x < kHalfWidth && c.y >= -kHalfWidth && c.y < kHalfWidth;
}

std::size_t StrangerMap::Index(Cell c) const {
  // Row by row, shifted so that cell (-200, -200) is 0 and (0, 0) is 200 * 400 + 200 = 80200. The
  // cell must be inside the grid; callers check first.
  return static_cast<std::size_t>(c.y + kHalfWidth) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(c.x + kHalfWidth);
}

// Beyond the grid everything is a wall, which lets searches look at neighbours without a bounds
// test of their own.
StrangerMap::Ground StrangerMap::At(Cell c) const { return Inside(c) ? ground_[Index(c)] : Ground::Blocked; }

void StrangerMap::Set(Cell c, Ground ground) {
  if (!Inside(c)) return;
  Ground& g = ground_[Index(c)];
  // Taking away the old state before adding the new keeps the count right when an open cell is set
  // open again.
  if (g == Ground::Open) --openCount_;
  if (ground == Ground::Open) ++openCount_;
  g = ground;
}

bool StrangerMap::IsFrontier(Cell c) const {
  if (At(c) != Ground::Open) return false;
  for (const Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}})
    if (Inside({c.x + d.x, c.y + d.y}) && At({c.x + d.x, c.y + d.y}) == Ground::Unknown) return true;
  return false;
}

void StrangerMap::Flood(kw::Vec2 from, float maxDistance, const std::function<float(Cell)>& extraCost) {
  // A new stamp makes all earlier costs stale at once, without clearing 160,000 cells. It comes
  // before the early return, so a start outside the grid leaves nothing reached.
  ++floodStamp_;
  reached_.clear();
  const Cell start = CellOf(from);
  if (!Inside(start)) return;
  using Entry = std::pair<float, std::int32_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  const auto visit = [&](Cell c, float cost, std::int32_t parent) {
    const std::size_t i = Index(c);
    // Only a strictly cheaper way is taken, so a cell is queued again only when its cost improves.
    if (stamp_[i] == floodStamp_ && cost_[i] <= cost) return;
    stamp_[i] = floodStamp_;
    cost_[i] = cost;
    parent_[i] = parent;
    open.emplace(cost, static_cast<std::int32_t>(i));
  };
  visit(start, 0, -1);
  // Costs are counted in cells, penalties included: 10 units allow a cost of 20, and less real
  // distance along walls.
  const float maxCost = maxDistance / kCellSize;
  constexpr float kDiagonal = 1.41421356f;
  while (!open.empty()) {
    const auto [cost, index] = open.top();
    open.pop();
    if (cost_[static_cast<std::size_t>(index)] < cost) continue;  // a cheaper entry came first
    const Cell c{index % width_ - kHalfWidth, index / width_ - kHalfWidth};
    reached_.push_back(c);
    // The cell is already listed as reached; it is just not expanded. Cells one step past the
    // limit therefore still have a cost and a way.
    if (cost > maxCost) continue;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dy == 0) continue;
        const Cell n{c.x + dx, c.y + dy};
        if (At(n) != Ground::Open) continue;
        // A diagonal step only where both cells beside it are open: no cutting wall corners.
        if (dx != 0 && dy != 0 && (At({c.x + dx, c.y}) != Ground::Open || At({c.x, c.y + dy}) != Ground::Open))
          continue;
        // A straight step into a corridor one cell wide, with walls on both sides, costs 1 + 0.6 +
        // 0.6 = 2.2.
        float step = dx != 0 && dy != 0 ? kDiagonal : 1.0f;
        // Cells beside a wall cost a little more: the way keeps to the middle of a road.
        for (const Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}})
          if (At({n.x + d.x, n.y + d.y}) == Ground::Blocked) step += 0.6f;
        if (extraCost) step += extraCost(n);
        visit(n, cost + step, index);
      }
    }
  }
}

std::optional<float> StrangerMap::CostTo(Cell c) const {
  if (!Inside(c)) return std::nullopt;
  const std::size_t i = Index(c);
  if (stamp_[i] != floodStamp_) return std::nullopt;
  return cost_[i] * kCellSize;
}

bool StrangerMap::StraightOpen(kw::Vec2 a, kw::Vec2 b) const {
  const float length = glm::distance(a, b);
  const int steps = static_cast<int>(std::ceil(length / (kCellSize * 0.25f)));
  // Checks a strip 0.4 units wide, not a bare line, so the walker does not scrape corners. For two
  // equal points the side is zero, which avoids dividing by zero.
  const kw::Vec2 side = length > 1e-4f ? kw::Vec2(-(b - a).y, (b - a).x) / length * 0.2f : kw::Vec2(0);
  for (int i = 0; i <= steps; ++i) {
    const kw::Vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(std::max(steps, 1)));
    for (const kw::Vec2 offset : {kw::Vec2(0), side, -side})
      if (At(CellOf(p + offset)) != Ground::Open) return false;
  }
  return true;
}

std::vector<kw::Vec2> StrangerMap::WayTo(Cell c) const {
  std::vector<kw::Vec2> cells;
  if (!CostTo(c)) return cells;
  // Follows parents back from the goal; the start's parent is -1 and ends the loop.
  for (std::int32_t i = static_cast<std::int32_t>(Index(c)); i >= 0; i = parent_[static_cast<std::size_t>(i)])
    cells.push_back(CentreOf({i % width_ - kHalfWidth, i / width_ - kHalfWidth}));
  std::reverse(cells.begin(), cells.end());
  // Corners a straight walk over open cells can cut are left out.
  std::vector<kw::Vec2> way;
  std::size_t at = 0;
  way.push_back(cells.front());
  while (at + 1 < cells.size()) {
    // The next cell is taken untested, since the search already stepped there. This keeps the loop
    // moving even when the start cell is not open. The limit of 24 cells bounds the work for each
    // leg.
    std::size_t next = at + 1;
    while (next + 1 < cells.size() && next - at < 24 && StraightOpen(cells[at], cells[next + 1])) ++next;
    way.push_back(cells[next]);
    at = next;
  }
  return way;
}
