#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/data/DataError.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"

namespace kw {
namespace {

TEST(NavMesh, KeepsTheAgentClearanceFromEdgesAndObstacles) {
  NavBuildInput input;
  input.walkable = {{{0, 0}, {10, 10}}};
  input.blockedCircles = {{{5, 5}, 1}};
  input.blockedBoxes = {{{0, 8}, {3, 10}}};
  std::string error;
  auto mesh = NavMesh::Build(input, error);
  ASSERT_TRUE(mesh) << error;

  struct Probe {
    Vec2 at;
    bool walkable;
  };
  const Probe probes[] = {
      {{2, 2}, true},    {{0.1f, 5}, false}, {{5, 5}, false},   {{5, 6.1f}, false},
      {{5, 6.6f}, true}, {{1, 9}, false},    {{1, 7.5f}, true}, {{9.8f, 9.8f}, false},
  };
  for (const Probe& p : probes) {
    const auto nearest = mesh->NearestPoint(p.at, 0.05f);
    const bool onMesh = nearest && glm::distance(*nearest, p.at) < 0.01f;
    EXPECT_EQ(onMesh, p.walkable) << p.at.x << ", " << p.at.y;
  }
}

// The clearance is the same on every side of every rectangle (a quarter unit from any edge,
// inside or out, is off the mesh), with cells of 0.1 and of 0.2 (where the radius is a cell
// and a half), and the strip along an edge is there wherever a tile's side falls.
class NavMeshCells : public testing::TestWithParam<float> {};

TEST_P(NavMeshCells, KeepTheSameClearanceOnEverySide) {
  NavBuildInput input;
  input.cellSize = GetParam();
  input.walkable = {{{-2, -2}, {6, 2}}, {{10, -2}, {14, 2}}};
  std::string error;
  auto mesh = NavMesh::Build(input, error);
  ASSERT_TRUE(mesh) << error;
  for (const float x : {-2.0f, 6.0f, 10.0f, 14.0f})
    for (const float side : {-1.0f, 1.0f}) {
      const Vec2 at(x + side * 0.25f, 0);
      const auto nearest = mesh->NearestPoint(at, 0.05f);
      EXPECT_FALSE(nearest && glm::distance(*nearest, at) < 0.01f) << at.x;
    }
  for (const Vec2 at : {Vec2(-1.65f, 0), Vec2(5.65f, 0), Vec2(10.35f, 0), Vec2(13.65f, 0), Vec2(0, 1.65f)}) {
    const auto nearest = mesh->NearestPoint(at, 0.05f);
    EXPECT_TRUE(nearest && glm::distance(*nearest, at) < 0.01f) << at.x;
  }
}
INSTANTIATE_TEST_SUITE_P(NavMesh, NavMeshCells, testing::Values(0.1f, 0.2f));

// A wall with one gap: the way goes through the gap; a goal on an island or off the mesh gives
// no way at all.
TEST(NavMesh, FindsTheWayAroundAWall) {
  NavBuildInput input;
  input.walkable = {{{0, 0}, {10, 10}}, {{20, 0}, {24, 4}}};
  input.blockedBoxes = {{{4, 0}, {6, 8}}};
  std::string error;
  auto mesh = NavMesh::Build(input, error);
  ASSERT_TRUE(mesh) << error;

  const std::vector<Vec2> way = mesh->FindPath({2, 2}, {8, 2}, 0.5f);
  ASSERT_GE(way.size(), 3u);
  EXPECT_LT(glm::distance(way.front(), Vec2(2, 2)), 0.01f);
  EXPECT_LT(glm::distance(way.back(), Vec2(8, 2)), 0.01f);
  const bool throughTheGap = std::any_of(
      way.begin(), way.end(), [](Vec2 corner) { return corner.y > 8 && corner.x > 3.5f && corner.x < 6.5f; });
  EXPECT_TRUE(throughTheGap);

  EXPECT_TRUE(mesh->FindPath({2, 2}, {22, 2}, 0.5f).empty());

  EXPECT_TRUE(mesh->FindPath({2, 2}, {15, 2}, 0.5f).empty());
  EXPECT_TRUE(mesh->FindPath({-5, -5}, {2, 2}, 0.5f).empty());
}

TEST(NavMesh, NothingWalkableIsAnError) {
  std::string error;
  EXPECT_FALSE(NavMesh::Build(NavBuildInput{}, error));
  EXPECT_NE(error, "");
  NavBuildInput tooSmall;
  tooSmall.walkable = {{{0, 0}, {0.4f, 0.4f}}};
  EXPECT_FALSE(NavMesh::Build(tooSmall, error));
}

// Recast would crash on a rectangle at infinity and take minutes and gigabytes on one of
// 2000 units; the build refuses both at once.
TEST(NavMesh, AnAreaBeyondTheCellBoundIsRefusedBeforeRecastSeesIt) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const NavRect huge : {NavRect{{-1000, -1000}, {1000, 1000}}, NavRect{{0, 0}, {inf, 1}},
                             NavRect{{-inf, -inf}, {inf, inf}}}) {
    NavBuildInput input;
    input.walkable = {{{0, 0}, {4, 4}}, huge};
    std::string error;
    EXPECT_FALSE(NavMesh::Build(input, error)) << huge.max.x;
    EXPECT_NE(error.find("cells one navigation mesh may have"), std::string::npos) << error;
  }
  // Many small rectangles far apart span as much as one big one.
  NavBuildInput apart;
  apart.walkable = {{{0, 0}, {4, 4}}, {{250, 0}, {254, 4}}, {{0, 250}, {4, 254}}};
  std::string error;
  EXPECT_FALSE(NavMesh::Build(apart, error));
}

TEST(NavMeshSurface, ReadsRectanglesAndNamesTheFieldOfABadOne) {
  FieldReader reader("Scenes/Game.json", "Map/Ground", "NavMeshSurface.rects");
  std::vector<NavRect> rects;
  FieldCodec<std::vector<NavRect>>::Read(rects, nlohmann::json::parse("[[0, 1, 4, 5]]"), reader);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].min, Vec2(0, 1));
  EXPECT_EQ(rects[0].max, Vec2(4, 5));

  for (const char* bad : {"[[0, 1, 4]]", "[[4, 1, 0, 5]]", "[[0, 1, \"4\", 5]]", "[[0, 0, 1e300, 5]]",
                          "[[-1000, -1000, 1000, 1000]]", "[[200000, 0, 200001, 1]]"}) {
    try {
      FieldCodec<std::vector<NavRect>>::Read(rects, nlohmann::json::parse(bad), reader);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const DataError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("Scenes/Game.json"), std::string::npos) << what;
      EXPECT_NE(what.find("Map/Ground"), std::string::npos) << what;
      EXPECT_NE(what.find("rects"), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace kw
