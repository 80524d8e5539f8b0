#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineComponents.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/ObserverManager.h"
#include "game/Package/PackageLocalItemsData.h"

namespace gametest {

inline const kw::ComponentRegistry& Registry() {
  static const kw::ComponentRegistry& registry = []() -> const kw::ComponentRegistry& {
    static kw::ComponentRegistry r;
    kw::RegisterEngineComponents(r);
    RegisterGameComponents(r);
    return r;
  }();
  return registry;
}

// A headless game world with the real assets and the game fixtures, stepped in frames of
// one physics step each.
class GameWorldTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  GameWorldTest() { kw::AddEngineSystems(world); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(kFrame);
  }
  void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }
  float Now() const { return world.time().time; }

  // The roots of the game (its assets, the generated art and sounds) and the test templates.
  kw::World world{
      {.registry = &Registry(), .resourceRoots = {KW_ASSETS_DIR, KW_GENERATED_DIR, KW_FIXTURES_DIR "/game"}}};
};

}  // namespace gametest
