#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/ObserverManager.h"
#include "game/Package/PackageLocalItemsData.h"

namespace {

// Picks up `id` and listens for "Ping" from its creation step, through the game-wide
// instance() of each service, and counts what it hears.
class Carrier : public kw::Behaviour {
 public:
  explicit Carrier(int id) : id_(id) {}
  void Awake() override {
    PackageLocalItemsData::instance().AddLocalItem(id_, 1);
    ObserverManager::instance().AddEventListener("Ping", this, &Carrier::Heard);
  }
  void Update() override { ObserverManager::instance().EnterTrigger("Ping"); }
  void Heard() { ++pings; }
  int pings = 0;

 private:
  int id_;
};

std::unique_ptr<kw::World> NewWorld(const kw::ComponentRegistry& registry) {
  return std::make_unique<kw::World>(
      kw::WorldConfig{.registry = &registry, .resourceRoots = {KW_FIXTURES_DIR "/game/ItemTable"}});
}

// Two worlds in one process each have their own package and their own event listeners; a
// world's state goes with it, and the next world starts fresh.
TEST(TwoWorldsTest, EachWorldHasItsOwnPackageAndListeners) {
  kw::ComponentRegistry registry;
  auto first = NewWorld(registry);
  auto second = NewWorld(registry);
  Carrier& a = first->CreateObject("A").AddComponent<Carrier>(3);
  Carrier& b = second->CreateObject("B").AddComponent<Carrier>(5);

  const auto ids = [](kw::World& world) {
    std::vector<int> out;
    for (const auto& e : *PackageLocalItemsData::Of(world).packageLocalItemList) out.push_back(e->id);
    return out;
  };
  EXPECT_EQ(ids(*first), std::vector<int>{3});
  EXPECT_EQ(ids(*second), std::vector<int>{5});

  first->Frame(0.02);
  first->Frame(0.02);
  second->Frame(0.02);
  EXPECT_EQ(a.pings, 2);
  EXPECT_EQ(b.pings, 1);

  // Outside every step, instance() answers for the newest world, or the one entered.
  EXPECT_EQ(&PackageLocalItemsData::instance(), &PackageLocalItemsData::Of(*second));
  {
    const kw::World::LiveScope entered(*first);
    EXPECT_EQ(&ObserverManager::instance(), &ObserverManager::Of(*first));
    ObserverManager::instance().EnterTrigger("Ping");
  }
  EXPECT_EQ(a.pings, 3);
  EXPECT_EQ(b.pings, 1);

  second.reset();
  EXPECT_EQ(&PackageLocalItemsData::instance(), &PackageLocalItemsData::Of(*first));
  auto third = NewWorld(registry);
  EXPECT_FALSE(PackageLocalItemsData::instance().packageLocalItemList.has_value());
  EXPECT_FLOAT_EQ(PackageLocalItemsData::instance().burningTime, PackageLocalItemsData::kMaxBurningTime);
  ObserverManager::instance().EnterTrigger("Ping");  // nobody listens in the new world
  EXPECT_EQ(a.pings, 3);
}

}  // namespace
