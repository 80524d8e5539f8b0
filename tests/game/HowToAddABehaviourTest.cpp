// How a new behaviour is added: docs/ARCHITECTURE.md quotes this file as its worked example.
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineComponents.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/ObserverManager.h"

namespace {

// 1. The behaviour: a class derived from kw::Behaviour, its editor fields declared in Reflect.
class Beacon : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<Beacon>& t) { t.Field("interval", &Beacon::interval); }

  float interval = 1;
  int flashes = 0;

  // 2. Its steps: Start runs once before its first frame; the timed routine waits on game time.
  void Start() override { StartRoutine(Flash()); }

 private:
  kw::Routine Flash() {
    for (;;) {
      co_await kw::WaitSeconds{interval};
      ++flashes;
      ObserverManager::instance().EnterTrigger("BeaconFlashed", flashes);
    }
  }
};

TEST(HowToAddABehaviour, ABeaconFlashesOnItsInterval) {
  // 3. Registered under its name; the game's own are registered in RegisterGameComponents.
  kw::ComponentRegistry registry;
  kw::RegisterEngineComponents(registry);
  registry.Add<Beacon>("Beacon");

  // 4. Used from data: tests/fixtures/game/Prefabs/Beacon.json names the type and sets its field,
  //    {"name": "Beacon", "components": [{"type": "Beacon", "interval": 0.5}]}
  kw::World world({.registry = &registry, .resourceRoots = {KW_FIXTURES_DIR "/game"}});
  kw::SceneObject* beacon = world.Instantiate("Prefabs/Beacon");
  ASSERT_NE(beacon, nullptr);

  // 5. Tried headless: frames of 0.02 s on the world's clock, its events heard on the world's bus.
  std::vector<int> heard;
  ObserverManager::Of(world).AddEventListener(
      "BeaconFlashed", EventListener<int>::Bind(*beacon, [&](const int& n) { heard.push_back(n); }));
  for (int i = 0; i < 100; ++i) world.Frame(0.02);  // two seconds
  // Start ran in the first frame (t = 0.02 s), so the flashes came at 0.52, 1.02 and 1.52 s.
  EXPECT_EQ(beacon->GetComponent<Beacon>()->flashes, 3);
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 3}));
}

}  // namespace
