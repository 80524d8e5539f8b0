// Handing an object out of a pool, activating it, and sending it back: the round trip every
// dropped item, weapon and enemy makes.
#include <benchmark/benchmark.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/Utilities/GameObjectPool.h"

namespace {

void BM_PoolGetAndReturn(benchmark::State& state) {
  kw::ComponentRegistry registry;
  RegisterGameComponents(registry);
  kw::World world({.registry = &registry, .resourceRoots = {KW_BENCH_ASSETS_DIR}});
  auto& pool = world.CreateObject("Pool").AddComponent<GameObjectPool>();
  pool.prefabTypes = {"Bench/Crate"};
  world.Frame(0.02f);  // pre-fill
  for (auto _ : state) {
    GameObjectPoolObject* crate = pool.GetObject("Bench/Crate");
    crate->gameObject().SetActive(true);
    crate->ReturnObject();
    benchmark::DoNotOptimize(crate);
  }
  state.counters["ns_per_pair"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PoolGetAndReturn);

}  // namespace
