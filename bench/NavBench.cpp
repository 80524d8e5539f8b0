// Navigation: a crowd walking across an open field with rocks, one physics step of our engine
// (World::Frame with only navigation) against a DetourCrowd of the same agents driven directly;
// the cost of building the mesh (the game scene, and a field the size of a full map with a few
// hundred obstacles); the cost of one obstacle coming or going on that field.
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/System.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"

namespace {

constexpr int kStepsPerLeg = 250;  // then everyone turns back
constexpr float kStep = 0.02f;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

kw::Vec2 Start(int i) {
  return {-16.0f + static_cast<float>(i % 10) * 1.2f, -18.0f + static_cast<float>(i / 10) * 1.8f};
}
kw::Vec2 Goal(int i) {
  return {16.0f - static_cast<float>(i % 10) * 1.2f, 18.0f - static_cast<float>(i / 10) * 1.8f};
}
// Where the k-th standing agent keeps guard: 7 units apart, spread over the field.
kw::Vec2 Post(int k) {
  return {-17.5f + static_cast<float>(k % 6) * 7, -12.0f + static_cast<float>(k / 6) * 12};
}
kw::Vec2 LegGoal(int i, int steps) { return (steps / kStepsPerLeg) % 2 == 1 ? Start(i) : Goal(i); }

// A field of 40 x 40 with 16 rocks and agents sent to the far side.
struct Field {
  kw::ComponentRegistry registry;
  std::unique_ptr<kw::World> world;
  std::vector<kw::NavAgent*> agents, walkers;
  int steps = 0;

  // The first `walking` agents are sent off; the rest stand guard apart from each other.
  explicit Field(int count, int walking = -1) {
    if (walking < 0) walking = count;
    kw::RegisterNavComponents(registry);
    world = std::make_unique<kw::World>(kw::WorldConfig{.registry = &registry});
    world->CreateObject("Ground").AddComponent<kw::NavMeshSurface>().SetRects({{{-20, -20}, {20, 20}}});
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y) {
        kw::SceneObject& rock = world->CreateObject("Rock");
        rock.transform().SetPosition(kw::Vec3(-9 + x * 6, -9 + y * 6, 0));
        rock.AddComponent<kw::NavMeshObstacle>().radius = 1;
      }
    for (int i = 0; i < count; ++i) {
      kw::SceneObject& o = world->CreateObject("Walker");
      o.transform().SetPosition(kw::Vec3(i < walking ? Start(i) : Post(i - walking), 0));
      auto& agent = o.AddComponent<kw::NavAgent>();
      agent.SetRadius(0.4f);
      agent.SetAvoidancePriority(i % 5 == 0 ? 0 : 51);
      if (i < walking) {
        agent.SetDestination(Goal(i));
        walkers.push_back(&agent);
      }
      agents.push_back(&agent);
    }
    world->Frame(kStep);  // the mesh and the crowd are there from here on
  }

  kw::NavigationSystem& nav() { return kw::NavigationSystem::Of(*world); }

  // Turns everyone around now and then, so the crowd keeps walking.
  bool NextLeg() {
    if (++steps % kStepsPerLeg) return false;
    for (std::size_t i = 0; i < walkers.size(); ++i)
      walkers[i]->SetDestination(LegGoal(static_cast<int>(i), steps));
    return true;
  }
};

// The same agents (parameters, avoidance settings, targets) in a DetourCrowd of their number,
// on the field's mesh, as a program using Detour directly would keep them.
struct RawCrowd {
  dtCrowd* crowd = dtAllocCrowd();
  const dtNavMeshQuery* query;
  std::vector<int> index;  // by the field's agent order
  std::size_t walking;

  explicit RawCrowd(Field& field) : query(&field.nav().navMesh()->query()), walking(field.walkers.size()) {
    dtCrowd& ours = *field.nav().crowd();
    const int count = static_cast<int>(field.agents.size());
    crowd->init(count, field.nav().settings().maxAgentRadius, &field.nav().navMesh()->mesh());
    for (int k = 0; k < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++k)
      crowd->setObstacleAvoidanceParams(k, ours.getObstacleAvoidanceParams(k));
    index.assign(field.agents.size(), -1);
    for (int k = 0; k < ours.getAgentCount(); ++k) {
      const dtCrowdAgent* ag = ours.getAgent(k);
      if (!ag->active) continue;
      for (std::size_t i = 0; i < field.agents.size(); ++i)
        if (ag->params.userData == field.agents[i]) {
          dtCrowdAgentParams params = ag->params;
          params.userData = nullptr;
          index[i] = crowd->addAgent(ag->npos, &params);
        }
    }
    Send(0);
  }
  ~RawCrowd() { dtFreeCrowd(crowd); }

  void Send(int steps) {
    for (std::size_t i = 0; i < walking; ++i) {
      float p[3], nearest[3];
      const kw::Vec2 goal = LegGoal(static_cast<int>(i), steps);
      kw::ToDetour(goal, p);
      const float extents[3] = {4, 1, 4};
      dtPolyRef ref = 0;
      query->findNearestPoly(p, extents, crowd->getFilter(0), &ref, nearest);
      if (index[i] >= 0 && ref) crowd->requestMoveTarget(index[i], ref, nearest);
    }
  }
};

// `count` agents of which `walking` walk.
void CrowdSideBySide(benchmark::State& state, int count, int walking) {
  Field ours(count, walking);
  RawCrowd raw(ours);
  int rawSteps = 0;
  double oursTime = 0, rawTime = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours.world->Frame(kStep);
    const auto t1 = Clock::now();
    raw.crowd->update(kStep, nullptr);
    const auto t2 = Clock::now();
    oursTime += Seconds(t1 - t0);
    rawTime += Seconds(t2 - t1);
    ours.NextLeg();
    if (++rawSteps % kStepsPerLeg == 0) raw.Send(rawSteps);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["world_us"] = oursTime / n * 1e6;
  state.counters["raw_us"] = rawTime / n * 1e6;
  state.counters["ratio"] = oursTime / rawTime;
}
void BM_NavCrowdSideBySide(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CrowdSideBySide(state, count, count);
}
// A scene's crowd: 20 agents, 3 of them walking, the rest standing guard.
void BM_NavCrowdMostlyStanding(benchmark::State& state) { CrowdSideBySide(state, 20, 3); }
BENCHMARK(BM_NavCrowdSideBySide)->Arg(5)->Arg(30)->Arg(200)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_NavCrowdMostlyStanding)->Unit(benchmark::kMicrosecond)->MinTime(2);

// Scene 1 (the full map) as the game loads it.
struct GameScene {
  kw::ComponentRegistry registry;
  std::unique_ptr<kw::World> world;
  GameScene() {
    kw::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    world =
        std::make_unique<kw::World>(kw::WorldConfig{.registry = &registry, .resourceRoots = {KW_ASSETS_DIR}});
    kw::AddEngineSystems(*world);
    world->LoadScene(1);
    world->Frame(kStep);
  }
};

// The whole mesh built from scratch, as at load.
void BM_NavBuildGameScene(benchmark::State& state) {
  GameScene scene;
  kw::NavigationSystem& nav = kw::NavigationSystem::Of(*scene.world);
  Clock::duration spent{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    nav.MarkDirty();
    nav.EnsureBuilt();
    spent += Clock::now() - t0;
  }
  state.counters["ms"] = Seconds(spent) / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_NavBuildGameScene)->Unit(benchmark::kMillisecond);

// The time of the systems added between a StepClockStart and a StepClockStop, step by step.
struct StepClock {
  Clock::duration spent{};
  Clock::time_point started;
  long steps = 0;
};
class StepClockStart : public kw::System {
 public:
  explicit StepClockStart(StepClock& clock) : clock_(clock) {}
  void FixedStep(kw::World&) override { clock_.started = Clock::now(); }

 private:
  StepClock& clock_;
};
class StepClockStop : public kw::System {
 public:
  explicit StepClockStop(StepClock& clock) : clock_(clock) {}
  void FixedStep(kw::World&) override {
    clock_.spent += Clock::now() - clock_.started;
    ++clock_.steps;
  }

 private:
  StepClock& clock_;
};

// Scene 1 played headless for a minute of game time (the frames of 1/60 s as the game runs
// them), with the navigation's physics step (agents read in, the crowd's update, agents moved)
// clocked alone: the crowd's cost per step on the full map.
void BM_NavCrowdGameScene(benchmark::State& state) {
  kw::ComponentRegistry registry;
  kw::RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
  kw::World world({.registry = &registry, .resourceRoots = {KW_ASSETS_DIR}});
  StepClock clock;
  // The engine's systems in their order, the clock around navigation.
  kw::InputSystem::Of(world);
  kw::UiSystem::Of(world);
  kw::PhysicsWorld::Of(world);
  world.AddSystem<StepClockStart>(clock);
  kw::NavigationSystem& nav = kw::NavigationSystem::Of(world);
  world.AddSystem<StepClockStop>(clock);
  kw::AudioSystem::Of(world);
  world.LoadScene(1);
  double agents = 0;
  for (auto _ : state) {
    world.Frame(1.0 / 60);
    int active = 0;
    if (dtCrowd* crowd = nav.crowd())
      for (int i = 0; i < crowd->getAgentCount(); ++i) active += crowd->getAgent(i)->active ? 1 : 0;
    agents += active;
  }
  state.counters["us"] = Seconds(clock.spent) / static_cast<double>(std::max(1L, clock.steps)) * 1e6;
  state.counters["agents"] = agents / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavCrowdGameScene)->Iterations(3600)->Unit(benchmark::kMillisecond);

// A walkable area the size of a full map, 150 x 100 units, with 240 walls (boxes of tiles merged
// into rectangles) and 80 trees (circles).
struct Map {
  kw::ComponentRegistry registry;
  std::unique_ptr<kw::World> world;
  std::vector<kw::NavMeshObstacle*> trees;
  Map() {
    kw::RegisterNavComponents(registry);
    world = std::make_unique<kw::World>(kw::WorldConfig{.registry = &registry});
    world->CreateObject("Ground").AddComponent<kw::NavMeshSurface>().SetRects({{{-75, -50}, {75, 50}}});
    unsigned seed = 12345;
    const auto next = [&seed](int range) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
    };
    for (int i = 0; i < 240; ++i) {
      kw::SceneObject& wall = world->CreateObject("Wall");
      wall.transform().SetPosition(kw::Vec3(next(146) - 73, next(96) - 48, 0));
      auto& box = wall.AddComponent<kw::NavMeshObstacle>();
      box.shape = kw::NavMeshObstacle::Shape::Box;
      const float length = static_cast<float>(2 + next(10));
      box.size = next(2) ? kw::Vec2(length, 1) : kw::Vec2(1, length);
    }
    for (int i = 0; i < 80; ++i) {
      kw::SceneObject& tree = world->CreateObject("Tree");
      tree.transform().SetPosition(kw::Vec3(next(146) - 73, next(96) - 48, 0));
      auto& circle = tree.AddComponent<kw::NavMeshObstacle>();
      circle.radius = 0.5f + static_cast<float>(next(3)) * 0.25f;
      trees.push_back(&circle);
    }
    nav().EnsureBuilt();
  }
  kw::NavigationSystem& nav() { return kw::NavigationSystem::Of(*world); }
};

void BM_NavBuildMap(benchmark::State& state) {
  Map map;
  Clock::duration spent{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    map.nav().MarkDirty();
    map.nav().EnsureBuilt();
    spent += Clock::now() - t0;
  }
  state.counters["ms"] = Seconds(spent) / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_NavBuildMap)->Unit(benchmark::kMillisecond);

// One tree taken away or put back: the mesh brought up to date.
void BM_NavObstacleChangeMap(benchmark::State& state) {
  Map map;
  kw::NavMeshObstacle& tree = *map.trees[7];
  Clock::duration spent{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    tree.SetEnabled(!tree.enabled());
    map.nav().EnsureBuilt();
    spent += Clock::now() - t0;
  }
  state.counters["ms"] = Seconds(spent) / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_NavObstacleChangeMap)->Unit(benchmark::kMillisecond);

}  // namespace
