#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

// The ground as the stranger remembers it: a grid of small cells around the world origin,
// each unknown until it has been seen, then open or blocked for good. Ways are found over the
// open cells only, so the stranger walks where it has been or has looked, and explores by
// walking to the edge of what it knows.
class StrangerMap {
 public:
  enum class Ground : std::uint8_t { Unknown, Open, Blocked };
  struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell&) const = default;
  };

  static constexpr float kCellSize = 0.5f;
  static constexpr int kHalfWidth = 200;  // cells each way from the origin: 100 units

  StrangerMap();

  Cell CellOf(kw::Vec2 p) const;
  kw::Vec2 CentreOf(Cell c) const;
  bool Inside(Cell c) const;
  Ground At(Cell c) const;
  void Set(Cell c, Ground ground);
  bool Known(Cell c) const { return At(c) != Ground::Unknown; }
  // An open cell beside an unknown one: where exploring goes on.
  bool IsFrontier(Cell c) const;
  std::size_t openCount() const { return openCount_; }

  // Walking costs from `from` to every open cell it can reach (the search ends at
  // `maxDistance` units). `extraCost` adds a penalty per cell entered (near a creature that
  // struck before). `from` itself counts as open even if it was never seen as such.
  void Flood(kw::Vec2 from, float maxDistance, const std::function<float(Cell)>& extraCost = {});
  // After Flood: the cost to reach `c`, or nothing when it was not reached.
  std::optional<float> CostTo(Cell c) const;
  // After Flood: the way to `c` as points, the first the start, the last the centre of `c`,
  // with the corners that a straight walk can cut left out.
  std::vector<kw::Vec2> WayTo(Cell c) const;
  // The cells the last Flood reached, nearest first.
  const std::vector<Cell>& reached() const { return reached_; }

 private:
  std::size_t Index(Cell c) const;
  bool StraightOpen(kw::Vec2 a, kw::Vec2 b) const;

  int width_;
  std::vector<Ground> ground_;
  std::size_t openCount_ = 0;
  std::vector<float> cost_;
  std::vector<std::int32_t> parent_;
  std::vector<std::uint32_t> stamp_;
  std::uint32_t floodStamp_ = 0;
  std::vector<Cell> reached_;
};
