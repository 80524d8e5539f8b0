#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/EngineComponents.h"
#include "engine/automation/Automation.h"
#include "engine/core/Prefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Bot/Stranger.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/Entity/GameWorldTest.h"
#include "game/Package/PackageTableItem.h"

namespace {

// The clearing (build index 2) with the stranger at the controls, on a preference store never
// saved.
class StrangerTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  StrangerTest() {
    automation = &kw::Automation::Install(world, std::move(*kw::PlanAutomation({.scene = 2}).plan));
    kw::AddEngineSystems(world);
    stranger = &world.AddSystem<Stranger>(*automation, BotEnding::EndingA);
  }

  void PlayFor(double seconds) {
    const double until = world.time().time + seconds;
    while (!stranger->outcome() && world.time().time < until) world.Frame(kFrame);
  }

  kw::Vec2 PlayerAt() const {
    const kw::Vec3 p = world.FindWithTag("Player")->transform().position();
    return {p.x, p.y};
  }

  // A loose piece of fuel of the clearing (one that is not on a tree).
  DroppedItemController* SomeFuel() const {
    for (DroppedItemController* item : world.FindObjectsOfType<DroppedItemController>())
      if (item->tableItem && item->tableItem->type == ItemType::Burning && item->isCanPickUp) return item;
    return nullptr;
  }

  bool Remembers(const kw::SceneObject& object) const {
    const auto& items = stranger->eyes().items();
    return std::any_of(items.begin(), items.end(), [&](const SeenItem& i) { return i.object.get() == &object; });
  }

  kw::Prefs prefs{std::filesystem::path(::testing::TempDir()) / "kindlewood-stranger-test-never-saved.json"};
  kw::World world{{.registry = &gametest::Registry(),
                   .resourceRoots = {KW_ASSETS_DIR, KW_GENERATED_DIR},
                   .seed = 3,
                   .prefs = &prefs}};
  kw::Automation* automation = nullptr;
  Stranger* stranger = nullptr;
};

// Set down in the clearing, the stranger walks off, learns the ground as it goes and picks up
// the fuel it comes across, all with a player's inputs.
TEST_F(StrangerTest, StartsExploresAndPicksUpFuel) {
  ASSERT_TRUE(world.LoadScene(2));
  world.Frame(kFrame);
  const std::size_t knownAtStart = stranger->map().openCount();
  float furthest = 0;
  for (int second = 0; second < 40; ++second) {
    PlayFor(1);
    furthest = std::max(furthest, glm::length(PlayerAt()));
  }
  EXPECT_FALSE(stranger->outcome()) << stranger->outcome()->message;
  EXPECT_GT(stranger->map().openCount(), knownAtStart + 400) << "it saw new ground as it walked";
  EXPECT_GT(furthest, 5.0f) << "it left the place where it began";
  EXPECT_GT(stranger->tally().fuelPickedUp(), 0.0f) << "it picked up fuel";
}

// What lies in the dark off the screen is not seen, and so not known; lit beside the flame,
// the same item is.
TEST_F(StrangerTest, SeesOnlyWhatIsLitOnTheScreen) {
  ASSERT_TRUE(world.LoadScene(2));
  world.Frame(kFrame);
  DroppedItemController* fuel = SomeFuel();
  ASSERT_NE(fuel, nullptr);
  kw::SceneObject& item = fuel->gameObject();
  const kw::Vec2 far = PlayerAt() + kw::Vec2(40, 30);
  item.transform().SetPosition({far.x, far.y, 0});
  PlayFor(1);
  EXPECT_FALSE(Remembers(item)) << "an item far off in the dark";
  EXPECT_FALSE(stranger->map().Known(stranger->map().CellOf(far))) << "ground far off the screen";

  const kw::Vec2 near = PlayerAt() + kw::Vec2(1.5f, 0);
  item.transform().SetPosition({near.x, near.y, 0});
  PlayFor(0.2);
  EXPECT_TRUE(Remembers(item)) << "the same item in the flame's light";
}

}  // namespace
