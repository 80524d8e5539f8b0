#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQuery.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/Entity/GameWorldTest.h"
#include "game/ObserverManager.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Player/PackageManager.h"
#include "game/UI/UIManager.h"

namespace gametest {

// The clearing (build index 2: the game scene's HUD, managers and player in a small 28 x 18
// clearing with one of every world object, kept for tests) in a headless world with a
// preference store that is never written to disk, after its first frame: the package is loaded
// (empty unless the store holds one), the HUD registry is complete. The player stands at the
// origin.
class GameSceneTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;
  static constexpr int kClearing = 2;

  GameSceneTest() { kw::AddEngineSystems(world); }

  void SetUp() override {
    ASSERT_TRUE(world.LoadScene(kClearing));
    Step();
    player = world.FindObjectOfType<PackageManager>();
    hud = UIManager::instance();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(store.packageLocalItemList);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(kFrame);
  }
  void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }

  kw::SceneObject& Object(const std::string& path) {
    kw::SceneObject* found = world.Find(path);
    if (!found) throw std::runtime_error("no active object " + path);
    return *found;
  }
  kw::Vec2 CentreOf(const std::string& path) { return kw::ScreenRectOf(world, Object(path))->center(); }
  // A finger down on the element in one frame, up in the next.
  void Tap(const std::string& path) {
    const kw::Vec2 at = CentreOf(path);
    input().FeedPointer(7, at, kw::PointerPhase::Down);
    Step();
    input().FeedPointer(7, at, kw::PointerPhase::Up);
    Step();
  }
  // A key pressed in one frame and released in the next.
  void Press(kw::Key key) {
    input().FeedKey(key, true);
    Step();
    input().FeedKey(key, false);
    Step();
  }
  kw::InputSystem& input() { return kw::InputSystem::Of(world); }

  const PackageTableItem* Record(int id) { return PackageTableItemsData::FindTableItem(world.resources(), id); }
  // One item of the record lying at `at`, not pushed.
  DroppedItemController* Lay(int id, kw::Vec2 at) {
    auto laid = DroppedItemManager::instance()->GenerateDroppedItem(Record(id), at, 1, false);
    return laid.empty() ? nullptr : laid.front();
  }
  int Ids(std::size_t index) const { return (*store.packageLocalItemList)[index]->id; }
  std::size_t Count() const { return store.count(); }

  kw::Prefs prefs{std::filesystem::path(::testing::TempDir()) / "kindlewood-hud-test-never-saved.json"};
  kw::WorldConfig config{.registry = &Registry(), .resourceRoots = {KW_ASSETS_DIR, KW_GENERATED_DIR}, .seed = 5, .prefs = &prefs};
  kw::World world{config};
  PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  PackageManager* player = nullptr;
  UIManager* hud = nullptr;
};

}  // namespace gametest
