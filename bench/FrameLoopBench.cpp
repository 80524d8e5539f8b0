// The cost of the frame loop itself: how long one behaviour's frame steps take when
// 10,000 of them run.
#include <benchmark/benchmark.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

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

}  // namespace
