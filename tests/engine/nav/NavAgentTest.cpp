/*
 * Runs agents through a small world in frames of 0.02 s and checks where they stand afterwards.
 * The tests lay down walkable rectangles, place agents and sometimes rocks, give orders and then
 * step, since the mesh is built and walking happens inside the frames. Positions are read back
 * from the object's transform, so a check sees what navigation wrote to the object. The last test
 * builds a bare world with no surface instead.
 */
#include <DetourCrowd.h>
#include <gtest/gtest.h>

#include "tests/engine/nav/NavTestWorld.h"

namespace kw::test {
namespace {

// Distance from the goal, in world units, at which an agent counts as arrived.
constexpr float kArrived = 0.15f;

TEST(NavAgent, ReachesDestinationAroundObstacleWithoutEnteringIt) {
  NavTestWorld nav({{{-2, -5}, {12, 5}}});
  const Vec2 rock(5, 0);
  nav.Circle(rock, 1.5f);
  NavAgent& agent = nav.Agent({0, 0});
  ASSERT_TRUE(agent.SetDestination({10, 0}));

  float closest = 1e9f;
  // The predicate runs before each frame and once after the last, so it samples the distance to
  // the rock all along the way as well as testing arrival. 400 frames are 8 s, while 10 units at
  // the default speed of 3.5 take about 2.9 s, which leaves time for the detour.
  const bool arrived = nav.StepUntil(
      [&] {
        closest = std::min(closest, glm::distance(At(agent), rock));
        return glm::distance(At(agent), Vec2(10, 0)) < kArrived;
      },
      400);
  EXPECT_TRUE(arrived) << "ended at " << At(agent).x << ", " << At(agent).y;
  // Measured from the agent's centre, so the bound is the rock's radius without the agent's own
  // 0.3.
  EXPECT_GE(closest, 1.5f) << "walked into the obstacle";
  EXPECT_EQ(agent.transform().eulerAngles(), Vec3(0)) << "the agent never rotates its object";
}

TEST(NavAgent, ObstacleAddedAfterTheBuildIsCutOutOnTheNextStep) {
  NavTestWorld nav({{{-2, -5}, {12, 5}}});
  NavAgent& agent = nav.Agent({0, 0});
  nav.Step();  // mesh built without the rock
  const Vec2 rock(5, 0);
  nav.Circle(rock, 1.0f);
  // The order comes in the same gap between frames as the rock, so it is given while the last
  // stepped mesh still runs straight through it.
  agent.SetDestination({10, 0});
  float closest = 1e9f;
  EXPECT_TRUE(nav.StepUntil(
      [&] {
        closest = std::min(closest, glm::distance(At(agent), rock));
        return glm::distance(At(agent), Vec2(10, 0)) < kArrived;
      },
      400));
  EXPECT_GE(closest, 1.0f);
}

TEST(NavAgent, RemainingDistanceShrinksToZero) {
  NavTestWorld nav({{{-2, -2}, {12, 2}}});
  NavAgent& agent = nav.Agent({0, 0});
  agent.SetDestination({8, 0});
  nav.Step(5);
  ASSERT_TRUE(agent.hasPath());
  float last = agent.remainingDistance();
  // On a straight way the distance walked and the distance left add up to the full 8. Five frames
  // at 3.5 cover at most 0.35, so about 7.65 is left here.
  EXPECT_NEAR(last + glm::distance(At(agent), Vec2(0)), 8.0f, 0.2f);
  for (int i = 0; i < 200; ++i) {
    nav.Step();
    const float now = agent.remainingDistance();
    // Compared with the frame before, not with the start, so a single jump back fails; the slack
    // is for float rounding.
    EXPECT_LE(now, last + 1e-3f) << "at step " << i;
    last = now;
  }
  EXPECT_LT(last, 0.1f);
  EXPECT_NEAR(At(agent).x, 8.0f, kArrived);
}

TEST(NavAgent, StopHoldsInPlaceAndResumeGoesOnToTheSameDestination) {
  NavTestWorld nav({{{-2, -2}, {12, 2}}});
  NavAgent& agent = nav.Agent({0, 0});
  agent.SetDestination({10, 0});
  nav.Step(30);
  agent.Stop();
  const Vec2 held = At(agent);
  // Without this an agent that had never set off would pass the checks for holding still.
  ASSERT_GT(held.x, 0.5f);
  nav.Step(50);
  EXPECT_LT(glm::distance(At(agent), held), 1e-3f);
  EXPECT_EQ(agent.velocity(), Vec2(0));
  EXPECT_TRUE(agent.isStopped());
  EXPECT_TRUE(agent.hasPath()) << "a stop keeps the path";

  agent.Resume();
  EXPECT_TRUE(nav.StepUntil([&] { return glm::distance(At(agent), Vec2(10, 0)) < kArrived; }, 300));
  EXPECT_EQ(agent.destination(), Vec2(10, 0));
}

TEST(NavAgent, StoppedBeforeTheFirstStepDoesNotMove) {
  NavTestWorld nav({{{-2, -2}, {12, 2}}});
  NavAgent& agent = nav.Agent({0, 0});
  agent.SetStopped(true);
  // An order given while stopped has to be kept, as nothing repeats it after the stop is lifted.
  agent.SetDestination({10, 0});
  nav.Step(40);
  EXPECT_EQ(At(agent), Vec2(0));
  agent.SetStopped(false);
  nav.Step(40);
  EXPECT_GT(At(agent).x, 1.0f);
}

struct MoveCase {
  const char* name;
  Vec2 offset;
  Vec2 expected;
};

// The mesh is [-2, 2] x [-2, 2] shrunk by the agent clearance of 0.3.
TEST(NavAgent, MoveShiftsByTheOffsetAndSlidesAlongTheEdge) {
  // Each axis is cut on its own: 5 ends at 2 - 0.3 = 1.7, and a corner cuts both.
  const MoveCase cases[] = {
      {"inside", {0.5f, -0.25f}, {0.5f, -0.25f}},
      {"past the right edge", {5, 0}, {1.7f, 0}},
      {"past a corner", {5, 5}, {1.7f, 1.7f}},
  };
  for (const MoveCase& c : cases) {
    NavTestWorld nav({{{-2, -2}, {2, 2}}});
    NavAgent& agent = nav.Agent({0, 0});
    nav.Step();
    // Checked with no step in between, so Move itself has to shift the object.
    agent.Move(c.offset);
    EXPECT_NEAR(At(agent).x, c.expected.x, 0.1f) << c.name;
    EXPECT_NEAR(At(agent).y, c.expected.y, 0.1f) << c.name;
    // Later frames must not pull the object back to where the crowd had it before the move.
    nav.Step(10);
    EXPECT_NEAR(At(agent).x, c.expected.x, 0.1f) << c.name << ": stays after the move";
  }
}

TEST(NavAgent, MoveEveryStepWhileWalkingKeepsThePath) {
  NavTestWorld nav({{{-2, -4}, {12, 4}}});
  NavAgent& agent = nav.Agent({0, 0});
  agent.SetDestination({10, 0});
  nav.Step(10);
  for (int i = 0; i < 20; ++i) {
    // Twenty pushes add up to 2 units sideways. The walker steers back towards its goal meanwhile,
    // so only more than 1 is asked for below.
    agent.Move({0, 0.1f});
    nav.Step();
  }
  EXPECT_GT(At(agent).y, 1.0f);
  EXPECT_TRUE(nav.StepUntil([&] { return glm::distance(At(agent), Vec2(10, 0)) < kArrived; }, 300));
}

// Counts the agents the crowd holds, up to the 16 the array has room for.
int ActiveAgents(NavigationSystem& nav) {
  dtCrowdAgent* agents[16];
  return nav.crowd()->getActiveAgents(agents, 16);
}

TEST(NavAgent, DisabledLeavesTheCrowdAndRejoinsWhereItsObjectIs) {
  NavTestWorld nav({{{-2, -6}, {12, 6}}});
  NavAgent& agent = nav.Agent({0, 0});
  agent.SetDestination({10, 0});
  nav.Step(20);
  NavigationSystem& system = NavigationSystem::Of(nav.world());
  ASSERT_EQ(ActiveAgents(system), 1);

  agent.SetEnabled(false);
  EXPECT_EQ(ActiveAgents(system), 0);
  agent.transform().SetPosition(Vec3(2, 4, 0));
  nav.Step(20);
  EXPECT_EQ(At(agent), Vec2(2, 4)) << "a disabled agent does not move its object";

  agent.SetEnabled(true);
  EXPECT_EQ(ActiveAgents(system), 1);
  EXPECT_FALSE(agent.hasPath()) << "disabling forgets the destination";
  // Gives the old destination, (10, 0), a chance to pull the agent away if it had survived.
  nav.Step(20);
  EXPECT_EQ(At(agent), Vec2(2, 4));
  agent.SetDestination({2, -4});
  EXPECT_TRUE(nav.StepUntil([&] { return glm::distance(At(agent), Vec2(2, -4)) < kArrived; }, 300));
}

TEST(NavAgent, ObjectTeleportedFarAwayWalksOnFromThere) {
  NavTestWorld nav({{{-2, -6}, {12, 6}}});
  NavAgent& agent = nav.Agent({0, 0});
  agent.SetDestination({10, 0});
  nav.Step(20);
  // Moves the object behind the agent's back; the destination is not given again.
  agent.transform().SetPosition(Vec3(10, 5, 0));
  nav.Step();
  // A frame's walk is at most 0.07, so the bound allows for that but not for a return to the old
  // place, over 9 units away.
  EXPECT_LT(glm::distance(At(agent), Vec2(10, 5)), 0.5f) << "the crowd took the new position";
  EXPECT_TRUE(nav.StepUntil([&] { return glm::distance(At(agent), Vec2(10, 0)) < kArrived; }, 300));
}

TEST(NavAgent, UnreachableDestinationsEndAtTheNearestReachablePointOrNowhere) {
  struct Case {
    const char* name;
    Vec2 destination;
    // What SetDestination returns. The island case shows that true does not promise the point can
    // be reached.
    bool accepted;
    Vec2 expected;  // where the agent ends
  };
  // Two islands: [-2, 6] x [-2, 2] where the agent starts, and [10, 14] x [-2, 2].
  const Case cases[] = {
      {"just off the mesh", {8, 0}, true, {5.7f, 0}},
      {"far outside the mesh", {40, 40}, false, {0, 0}},
      {"on the other island", {12, 0}, true, {5.7f, 0}},
  };
  for (const Case& c : cases) {
    NavTestWorld nav({{{-2, -2}, {6, 2}}, {{10, -2}, {14, 2}}});
    NavAgent& agent = nav.Agent({0, 0});
    // Builds the mesh first, so that the answer to the order is judged against it.
    nav.Step();
    EXPECT_EQ(agent.SetDestination(c.destination), c.accepted) << c.name;
    nav.Step(300);
    EXPECT_NEAR(At(agent).x, c.expected.x, 0.15f) << c.name;
    EXPECT_NEAR(At(agent).y, c.expected.y, 0.15f) << c.name;
  }
}

TEST(NavAgent, LowerPriorityNumberHoldsItsLineWhileTheOtherGivesWay) {
  NavTestWorld nav({{{-6, -4}, {6, 4}}});
  // The two walk the same line towards each other at speed 2. Their 10 units take 5 s of the 8 s
  // stepped below.
  NavAgent& tower = nav.Agent({-5, 0}, 2);
  NavAgent& enemy = nav.Agent({5, 0}, 2);
  tower.SetAvoidancePriority(0);
  enemy.SetAvoidancePriority(51);
  tower.SetDestination({5, 0});
  enemy.SetDestination({-5, 0});
  // The farthest each strays from the line y = 0 that joins its start and goal.
  float towerOff = 0, enemyOff = 0;
  for (int i = 0; i < 400; ++i) {
    nav.Step();
    towerOff = std::max(towerOff, std::abs(At(tower).y));
    enemyOff = std::max(enemyOff, std::abs(At(enemy).y));
    EXPECT_GT(glm::distance(At(tower), At(enemy)), 0.3f) << "the agents overlap at step " << i;
  }
  // Fails too when neither strays, since 0 < 0 is false, so the test cannot pass without the enemy
  // giving way.
  EXPECT_LT(towerOff, 0.5f * enemyOff) << "tower strayed " << towerOff << ", enemy " << enemyOff;
  EXPECT_LT(glm::distance(At(tower), Vec2(5, 0)), kArrived);
  EXPECT_LT(glm::distance(At(enemy), Vec2(-5, 0)), kArrived);
}

// Agents standing with nowhere to go are left out of the crowd's update while nobody comes
// near; a walker heading straight through one still meets it and it still gives way, and
// one far off stays exactly where it stood.
TEST(NavAgent, AnAgentAtRestIsStillMetByOneWalkingIntoIt) {
  NavTestWorld nav({{{-2, -4}, {40, 4}}});
  NavAgent& walker = nav.Agent({0, 0});
  walker.SetAvoidancePriority(0);  // walks straight on; the others give way
  NavAgent& standing = nav.Agent({8, 0});
  NavAgent& farOff = nav.Agent({36, 0});
  // Lets the agents settle with no destination before the walker sets off.
  nav.Step(20);
  const Vec2 farAt = At(farOff);
  ASSERT_TRUE(walker.SetDestination({16, 0}));
  float closest = 1e9f;
  const bool arrived = nav.StepUntil(
      [&] {
        closest = std::min(closest, glm::distance(At(walker), At(standing)));
        return glm::distance(At(walker), Vec2(16, 0)) < kArrived;
      },
      600);
  EXPECT_TRUE(arrived);
  EXPECT_GT(closest, 0.45f) << "the two radii together are 0.6";
  EXPECT_GT(glm::distance(At(standing), Vec2(8, 0)), 0.1f) << "it stepped aside";
  // Compared exactly, so even a tiny correction by the crowd would show.
  EXPECT_EQ(At(farOff), farAt);
}

// An agent standing with nowhere to go beside a walker's way, out of touching distance but in
// the walker's reach, is still there for the walker, which keeps off it; it stands where it
// stood.
TEST(NavAgent, AWalkerPassingOneStandingBesideItsWayKeepsOffIt) {
  const std::vector<NavRect> field = {{{-5, -6}, {25, 6}}};
  // The worlds differ only in the standing agent, so a gap between the two walkers can be put down
  // to it. This needs equal worlds to step equally.
  NavTestWorld beside(field), alone(field);
  NavAgent& standing = beside.Agent({10, 2});
  NavAgent* walkers[2] = {&beside.Agent({0, 0}), &alone.Agent({0, 0})};
  beside.Step(10);
  alone.Step(10);
  for (NavAgent* walker : walkers) ASSERT_TRUE(walker->SetDestination({20, 0}));
  float apart = 0;  // the farthest the two walkers came apart
  // Both worlds advance together, so the positions compared belong to the same moment.
  for (int step = 0; step < 400; ++step) {
    beside.Step();
    alone.Step();
    apart = std::max(apart, glm::distance(At(*walkers[0]), At(*walkers[1])));
  }
  EXPECT_GT(apart, 0.05f);
  EXPECT_EQ(At(standing), Vec2(10, 2));
  for (NavAgent* walker : walkers) EXPECT_LT(glm::distance(At(*walker), Vec2(20, 0)), kArrived);
}

TEST(NavAgent, WithoutAnySurfaceNothingMovesAndNothingBreaks) {
  // Declared before the world, which holds a pointer to it, so that it is destroyed after it.
  ComponentRegistry registry;
  World world({.registry = &registry});
  SceneObject& o = world.CreateObject("Agent");
  NavAgent& agent = o.AddComponent<NavAgent>();
  // The orders come before any frame and with no mesh to answer them; neither may move the object,
  // now or in the frames that follow.
  agent.SetDestination({3, 0});
  agent.Move({1, 0});
  for (int i = 0; i < 10; ++i) world.Frame(0.02f);
  EXPECT_EQ(Vec2(o.transform().position()), Vec2(0));
  EXPECT_FALSE(agent.hasPath());
  EXPECT_FALSE(agent.isOnNavMesh());
}

}  // namespace
}  // namespace kw::test
