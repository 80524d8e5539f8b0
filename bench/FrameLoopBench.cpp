// The cost of the frame loop itself: how long one behaviour's frame steps take when
// 10,000 of them run, a tick of looping blink sequences, and a world taken down whole.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenRunner.h"

namespace {

class Ticker : public kw::Behaviour {
 public:
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
  int updates = 0;
  int fixedUpdates = 0;
};

void BM_FrameWithBehaviours(benchmark::State& state) {
  kw::ComponentRegistry registry;
  kw::World world({.registry = &registry});
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) world.CreateObject("Ticker").AddComponent<Ticker>();
  world.Frame(0.02f);  // first frame: every Start
  for (auto _ : state) world.Frame(0.02f);  // one physics step and one update per frame
  state.counters["ns_per_behaviour"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Faded : public kw::Behaviour {
 public:
  float alpha = 1;
};

// Endless two-part blinks (down and back up, as a hurt entity blinks), ticked at 60 frames a
// second.
void BM_BlinkSequences(benchmark::State& state) {
  kw::ComponentRegistry registry;
  kw::World world({.registry = &registry});
  kw::TweenRunner& tweens = world.tweens();
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Faded& faded = world.CreateObject("Faded").AddComponent<Faded>();
    const kw::Handle<Faded> target(&faded);
    auto get = [target] { return target ? target->alpha : 1.0f; };
    auto set = [target](float a) {
      if (target) target->alpha = a;
    };
    tweens.NewSequence(target)
        .Append(tweens.To(target, get, set, 0.7f, 0.2f))
        .Append(tweens.To(target, get, set, 1.0f, 0.2f))
        .SetLoops(-1);
  }
  for (auto _ : state) tweens.Tick(1.0f / 60, 1.0f / 60);
  state.counters["ns_per_sequence"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BlinkSequences)->Arg(35);

// A world of objects under one parent (as a map's are) whose components were found by type,
// taken down at once: the cost per object stays the same however many there are.
void BM_TearDownFoundObjects(benchmark::State& state) {
  kw::ComponentRegistry registry;
  const auto count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<kw::World>(kw::WorldConfig{.registry = &registry});
    kw::Transform& map = world->CreateObject("Map").transform();
    for (int i = 0; i < count; ++i) world->CreateObject("Faded", &map).AddComponent<Faded>();
    benchmark::DoNotOptimize(world->FindObjectOfType<Faded>());
    state.ResumeTiming();
    world.reset();
  }
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TearDownFoundObjects)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
