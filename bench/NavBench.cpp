// A crowd of 200 agents walking across an open field with rocks: one physics step of our
// engine (World::Frame with only navigation) against dtCrowd::update on an identical crowd.
// The counters give both costs per step and their ratio.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/scene/World.h"

namespace {

constexpr int kAgents = 200;
constexpr int kStepsPerLeg = 250;  // then everyone turns back
constexpr float kStep = 0.02f;

kw::Vec2 Start(int i) { return {-16.0f + static_cast<float>(i % 10) * 1.2f, -18.0f + static_cast<float>(i / 10) * 1.8f}; }
kw::Vec2 Goal(int i) { return {16.0f - static_cast<float>(i % 10) * 1.2f, 18.0f - static_cast<float>(i / 10) * 1.8f}; }

// A field of 40 x 40 with 16 rocks and 200 agents sent to the far side.
struct Field {
  kw::ComponentRegistry registry;
  std::unique_ptr<kw::World> world;
  std::vector<kw::NavAgent*> agents;
  int steps = 0;

  Field() {
    kw::RegisterNavComponents(registry);
    world = std::make_unique<kw::World>(kw::WorldConfig{.registry = &registry});
    world->CreateObject("Ground").AddComponent<kw::NavMeshSurface>().SetRects({{{-20, -20}, {20, 20}}});
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y) {
        kw::SceneObject& rock = world->CreateObject("Rock");
        rock.transform().SetPosition(kw::Vec3(-9 + x * 6, -9 + y * 6, 0));
        rock.AddComponent<kw::NavMeshObstacle>().radius = 1;
      }
    for (int i = 0; i < kAgents; ++i) {
      kw::SceneObject& o = world->CreateObject("Walker");
      o.transform().SetPosition(kw::Vec3(Start(i), 0));
      auto& agent = o.AddComponent<kw::NavAgent>();
      agent.SetRadius(0.4f);
      agent.SetAvoidancePriority(i % 5 == 0 ? 0 : 51);
      agent.SetDestination(Goal(i));
      agents.push_back(&agent);
    }
    world->Frame(kStep);  // builds the mesh and the crowd
  }

  kw::NavigationSystem& nav() { return kw::NavigationSystem::Of(*world); }

  // Turns everyone around now and then, so the crowd keeps walking.
  void NextLeg() {
    if (++steps % kStepsPerLeg) return;
    const bool back = (steps / kStepsPerLeg) % 2 == 1;
    for (int i = 0; i < kAgents; ++i) agents[static_cast<std::size_t>(i)]->SetDestination(back ? Start(i) : Goal(i));
  }
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_NavCrowd200_WorldVsRaw(benchmark::State& state) {
  Field ours, raw;
  dtCrowd* rawCrowd = raw.nav().crowd();
  double oursTime = 0, rawTime = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    ours.world->Frame(kStep);
    auto t1 = std::chrono::steady_clock::now();
    rawCrowd->update(kStep, nullptr);
    auto t2 = std::chrono::steady_clock::now();
    oursTime += Seconds(t1 - t0);
    rawTime += Seconds(t2 - t1);
    ours.NextLeg();
    raw.NextLeg();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["world_us"] = oursTime / n * 1e6;
  state.counters["raw_us"] = rawTime / n * 1e6;
  state.counters["ratio"] = oursTime / rawTime;
}
BENCHMARK(BM_NavCrowd200_WorldVsRaw)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace
