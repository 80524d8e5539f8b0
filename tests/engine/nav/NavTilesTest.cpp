#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "tests/engine/nav/NavTestWorld.h"

namespace kw::test {
namespace {

bool OnMesh(const NavMesh& mesh, Vec2 p) {
  const std::optional<Vec2> nearest = mesh.NearestPoint(p, 0.05f);
  return nearest && glm::distance(*nearest, p) < 0.01f;
}

// Every probe point of the area, on the mesh or not and where its nearest mesh point lies.
void ExpectSameMesh(const NavMesh& a, const NavMesh& b, NavRect area) {
  int differ = 0;
  for (float x = area.min.x; x <= area.max.x; x += 0.25f)
    for (float y = area.min.y; y <= area.max.y; y += 0.25f) {
      const std::optional<Vec2> pa = a.NearestPoint({x, y}, 0.5f), pb = b.NearestPoint({x, y}, 0.5f);
      if (pa.has_value() != pb.has_value() || (pa && glm::distance(*pa, *pb) > 1e-4f)) ++differ;
    }
  EXPECT_EQ(differ, 0);
}

// Rock by rock, the tiles a change reaches are built again and the mesh is the one a whole
// build of the new obstacles gives.
TEST(NavMesh, TilesRebuiltForObstacleChangesGiveTheMeshOfAWholeBuild) {
  NavBuildInput before;
  before.walkable = {{{0, 0}, {40, 24}}, {{40, 8}, {52, 16}}};
  before.blockedCircles = {{{6, 6}, 1}, {{30, 18}, 1.5f}};
  before.blockedBoxes = {{{14, 2}, {15, 20}}};
  NavBuildInput after = before;
  after.blockedCircles = {{{30, 18}, 1.5f}, {{22, 7.9f}, 2}};  // the first rock gone, another come
  after.blockedBoxes.push_back({{44, 9}, {46, 15}});

  std::string error;
  auto mesh = NavMesh::Build(before, error);
  ASSERT_TRUE(mesh) << error;
  int rebuilt = 0;
  ASSERT_TRUE(mesh->RebuildAreas(after, {{{5, 5}, {7, 7}}, {{20, 5.9f}, {24, 9.9f}}, {{44, 9}, {46, 15}}},
                                 rebuilt, error))
      << error;
  EXPECT_GT(rebuilt, 0);
  EXPECT_LT(rebuilt, mesh->tileCount() / 2);

  auto whole = NavMesh::Build(after, error);
  ASSERT_TRUE(whole) << error;
  ExpectSameMesh(*mesh, *whole, {{-1, -1}, {53, 25}});
  EXPECT_FALSE(OnMesh(*mesh, {22, 7.9f}));
  EXPECT_TRUE(OnMesh(*mesh, {6, 6}));
}

// Tiles built side by side on several threads make, byte for byte, the mesh that one thread
// builds tile by tile; so does a rebuild of many tiles at once.
TEST(NavMesh, TilesBuiltSideBySideMakeTheMeshOneThreadMakes) {
  NavBuildInput input;
  input.walkable = {{{0, 0}, {60, 36}}, {{60, 12}, {72, 20}}};
  for (int i = 0; i < 40; ++i)
    input.blockedCircles.push_back(
        {{3 + static_cast<float>(i % 10) * 5.5f, 4 + static_cast<float>(i / 10) * 8},
         0.5f + static_cast<float>(i % 3) * 0.4f});
  input.blockedBoxes = {{{20, 6}, {21, 30}}, {{35, 20}, {55, 21}}};
  const auto build = [&](int threads, bool rebuild) {
    NavBuildInput in = input;
    in.buildThreads = threads;
    std::string error;
    auto mesh = NavMesh::Build(in, error);
    EXPECT_TRUE(mesh) << error;
    int rebuilt = 0;
    if (mesh && rebuild) {
      in.blockedCircles.resize(20);
      EXPECT_TRUE(mesh->RebuildAreas(in, {{{0, 0}, {60, 36}}}, rebuilt, error)) << error;
      EXPECT_GT(rebuilt, 8 * kMaxNavBuildThreads);
    }
    return mesh;
  };
  for (const bool rebuild : {false, true}) {
    const auto one = build(1, rebuild), many = build(kMaxNavBuildThreads, rebuild);
    ASSERT_TRUE(one && many);
    ASSERT_GE(one->tileCount(), 8 * kMaxNavBuildThreads);
    const dtNavMesh &oneMesh = one->mesh(), &manyMesh = many->mesh();
    int walkableTiles = 0;
    for (int i = 0; i < oneMesh.getMaxTiles(); ++i) {
      const dtMeshTile* a = oneMesh.getTile(i);
      const dtMeshTile* b = manyMesh.getTile(i);
      ASSERT_EQ(a->dataSize, b->dataSize) << "tile " << i << (rebuild ? " after the rebuild" : "");
      if (a->dataSize == 0) continue;
      ++walkableTiles;
      EXPECT_EQ(std::memcmp(a->data, b->data, static_cast<std::size_t>(a->dataSize)), 0) << "tile " << i;
    }
    EXPECT_GT(walkableTiles, 8 * kMaxNavBuildThreads);
  }
}

TEST(NavMesh, AnObstacleThatComesOrGoesRebuildsOnlyTheTilesItReaches) {
  NavTestWorld nav({{{-20, -20}, {20, 20}}});
  nav.Step();
  NavigationSystem& system = NavigationSystem::Of(nav.world());
  ASSERT_TRUE(system.navMesh());
  ASSERT_GE(system.navMesh()->tileCount(), 25);
  EXPECT_EQ(system.tilesRebuilt(), 0);

  NavMeshObstacle& rock = nav.Circle({5, 5}, 1);
  nav.Step();
  const int cut = system.tilesRebuilt();
  EXPECT_GE(cut, 1);
  EXPECT_LE(cut, 4);
  EXPECT_FALSE(OnMesh(*system.navMesh(), {5, 5}));

  rock.SetEnabled(false);
  nav.Step();
  EXPECT_EQ(system.tilesRebuilt(), 2 * cut);
  EXPECT_TRUE(OnMesh(*system.navMesh(), {5, 5}));
}

// A rock put down, between frames, on an agent that has stood alone for a while: the tiles are
// built again at the start of the next frame, and the agent, like any other, is put out of the
// rock onto the mesh in that frame's step instead of being left standing inside it.
TEST(NavAgent, ARockPutOnAnAgentStandingAloneMovesItOntoTheMesh) {
  NavTestWorld nav({{{-10, -10}, {10, 10}}});
  NavAgent& agent = nav.Agent({0, 0});
  nav.Step(20);
  ASSERT_EQ(At(agent), Vec2(0, 0));
  const int tiles = NavigationSystem::Of(nav.world()).tilesRebuilt();
  nav.Circle({0, 0}, 1.0f);
  nav.Step(2);
  EXPECT_GT(NavigationSystem::Of(nav.world()).tilesRebuilt(), tiles);
  EXPECT_GE(glm::length(At(agent)), 1.0f);
  EXPECT_TRUE(OnMesh(*NavigationSystem::Of(nav.world()).navMesh(), At(agent)));
}

// Two walkers on their way in the open; four more come far off and fill the crowd past its
// size: the crowd grows, and the two walk on exactly as they would have without the newcomers.
TEST(NavAgent, TheCrowdIsSizedToItsAgentsAndGrowsKeepingHowTheyWalk) {
  const std::vector<NavRect> field = {{{-5, -10}, {35, 10}}, {{-5, 30}, {35, 40}}};
  NavTestWorld grown(field), alone(field);
  std::vector<NavAgent*> walkers[2];
  for (int w = 0; w < 2; ++w) {
    NavTestWorld& nav = w == 0 ? grown : alone;
    for (float y : {-2.0f, 2.0f}) {
      NavAgent& agent = nav.Agent({5, y});
      agent.SetDestination({25, -y});
      walkers[w].push_back(&agent);
    }
    nav.Step(15);
  }
  NavigationSystem& system = NavigationSystem::Of(grown.world());
  const int before = system.crowdCapacity();
  EXPECT_LE(before, 4);
  for (int i = 0; i < 4; ++i) grown.Agent({static_cast<float>(i) * 2, 35}).SetDestination({25, 35});
  EXPECT_GT(system.crowdCapacity(), before);
  dtCrowdAgent* active[16];
  EXPECT_EQ(system.crowd()->getActiveAgents(active, 16), 6);
  for (int step = 0; step < 400; ++step) {
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(At(*walkers[0][k]), At(*walkers[1][k])) << "walker " << k << " at step " << step;
      ASSERT_EQ(walkers[0][k]->velocity(), walkers[1][k]->velocity());
    }
    grown.Step();
    alone.Step();
  }
  for (int k = 0; k < 2; ++k) EXPECT_LT(walkers[0][k]->remainingDistance(), 0.2f);
}

// Sets a destination far off the mesh in its first-frame step and keeps the answer.
class FarWalker : public Behaviour {
 public:
  void Start() override { answer = gameObject().GetComponent<NavAgent>()->SetDestination({0, 50}); }
  std::optional<bool> answer;
};

TEST(NavAgent, TheMeshIsThereForTheFirstFrameSteps) {
  NavTestWorld nav({{{-5, -5}, {5, 5}}});
  NavAgent& agent = nav.Agent({0, 0});
  FarWalker& walker = agent.gameObject().AddComponent<FarWalker>();
  nav.Step();
  ASSERT_TRUE(walker.answer.has_value());
  EXPECT_FALSE(*walker.answer) << "no part of the mesh is within reach of the destination";
  EXPECT_TRUE(agent.isOnNavMesh());
}

}  // namespace
}  // namespace kw::test
