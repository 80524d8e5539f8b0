/*
 * Follows dropped items through their life. The manager takes them from a pool and lays them with
 * a table record; an item under the player reports itself to the pick-up range; picking it up puts
 * it into the package and sends it flying to the player; destroying it dissolves it on the spot.
 * Both ways end in the pool, where the item must be queued exactly once, and its next life must
 * show nothing of the last one. Time moves only through Frames at 0.02 s each, so 50 frames make
 * one second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/GameComponents.h"
#include "game/ObserverManager.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Utilities/GameObjectPool.h"
#include "game/Utilities/GameObjectPoolObject.h"

namespace {

// The key under which the pool keeps the queue that Queued searches.
constexpr const char* kPoolType = "DroppedItem/DroppedItem";
// Shared by the world and the test's own generator, so that a test can predict the random pushes.
constexpr std::uint64_t kSeed = 11;
// Velocity kept after one physics step of the item's linear damping (4 per second).
constexpr float kDampingPerStep = 1 / (1 + 0.02f * 4);

// Stands in for the player's inventory controller: records what the items report.
class RangeRecorder : public PickUpRange {
 public:
  void ItemIntoRange(DroppedItemController* item) override {
    // Repeated reports are not filtered out, so an item that reports itself twice shows up in the
    // count.
    ++enters;
    items.push_back(item);
  }
  void ItemLeaveRange(DroppedItemController* item) override {
    // std::erase returns how many entries it removed, so leaving counts only for an item that had
    // entered.
    if (std::erase(items, item)) ++leaves;
  }
  std::vector<DroppedItemController*> items;
  int enters = 0;
  int leaves = 0;
};

// Listens for the package's change event, so tests can check that one pick-up raises it once and a
// refused one not at all.
struct EventCounter {
  int count = 0;
  void Hear() { ++count; }
};

// A world with the game's dropped item manager and template, the item table fixture, and a
// player (tagged "Player", a kinematic body) at the origin.
class DroppedItemTest : public testing::Test {
 protected:
  DroppedItemTest() {
    // The world was given the registry's address when it was built; the component types must be in
    // it before SetUp instantiates prefabs.
    kw::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
  }

  void SetUp() override {
    store.LoadPackageLocalData();
    ObserverManager::Of(world).AddEventListener("PackageLocalItemChanged", &changes, &EventCounter::Hear);

    player.SetTag("Player");
    player.SetLayer(*world.settings().LayerFromName("Player"));
    player.AddComponent<kw::Body>().SetBodyType(kw::BodyType::Kinematic);
    player.AddComponent<kw::CircleCollider>().SetRadius(0.3f);
    range = &player.AddComponent<RangeRecorder>();

    kw::SceneObject* managerObject = world.Instantiate("Prefabs/DroppedItem/DroppedItemManager");
    ASSERT_NE(managerObject, nullptr);
    manager = managerObject->GetComponent<DroppedItemManager>();
    pool = managerObject->GetComponent<GameObjectPool>();
    Frames(1);  // the pool fills
    ASSERT_EQ(DroppedItemManager::instance(), manager);
    // Events raised during the set-up must not count towards a test.
    changes.count = 0;
  }
  const PackageTableItem* Record(int id) {
    return PackageTableItemsData::FindTableItem(world.resources(), id);
  }
  DroppedItemController* Lay(int id, kw::Vec2 at, bool shot = false) {
    auto laid = manager->GenerateDroppedItem(Record(id), at, 1, shot);
    // Gives nullptr when the manager laid nothing, so callers need no check for an empty list.
    return laid.empty() ? nullptr : laid.front();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(0.02f);
  }
  // How often the item waits in its pool's queue.
  long Queued(DroppedItemController* item) {
    // The queue holds the pool markers and not the item controllers, so the item is looked up by
    // the marker on its object.
    auto* marker = item->gameObject().GetComponent<GameObjectPoolObject>();
    const auto& queue = pool->pool[kPoolType];
    return std::count_if(queue.begin(), queue.end(), [marker](const auto& h) { return h.get() == marker; });
  }
  bool BackInPool(DroppedItemController* item) {
    // Being inactive is not enough: an item missing from the queue would be lost, and one queued
    // twice could be handed out twice.
    return !item->gameObject().activeSelf() && Queued(item) == 1;
  }
  float Dissolve(DroppedItemController* item) {
    return item->gameObject().GetComponent<kw::SpriteRenderer>()->material().GetFloat("_Value");
  }

  // Declared before the world, which gets its address; members are destroyed in reverse order, so
  // the registry outlives the world.
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry,
                   .resourceRoots = {KW_FIXTURES_DIR "/game/ItemTable", KW_ASSETS_DIR},
                   .seed = kSeed}};
  PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  EventCounter changes;
  kw::SceneObject& player = world.CreateObject("Player");
  RangeRecorder* range = nullptr;
  DroppedItemManager* manager = nullptr;
  GameObjectPool* pool = nullptr;
};

TEST_F(DroppedItemTest, LaysItemsWhereAskedShowingTheirRecord) {
  auto laid = manager->GenerateDroppedItem(Record(3), {2, 1}, 3, false);
  ASSERT_EQ(laid.size(), 3u);
  EXPECT_NE(laid[0], laid[1]);
  // Ten frames give a push, if there were one, time to show in the position checked below.
  Frames(10);
  for (DroppedItemController* item : laid) {
    EXPECT_TRUE(item->gameObject().activeSelf());
    EXPECT_TRUE(item->gameObject().CompareTag("DroppedItem"));
    EXPECT_EQ(item->tableItem->id, 3);
    EXPECT_TRUE(item->isCanPickUp);
    EXPECT_EQ(item->gameObject().GetComponent<kw::SpriteRenderer>()->sprite(), "Sprites/Items/Branch");
    EXPECT_EQ(Dissolve(item), 0);
    EXPECT_EQ(item->transform().position(), kw::Vec3(2, 1, 0));  // not pushed
  }
}

TEST_F(DroppedItemTest, IsPushedOnceInASeededRandomDirection) {
  // The same seed gives the same directions as long as the world draws no other random numbers
  // before the pushes.
  kw::Random expected(kSeed);
  for (int i = 0; i < 2; ++i) {
    // The items lie at heights 5 and 8, away from each other and from the player at the origin.
    DroppedItemController* item = Lay(3, {0, 5.0f + 3 * i}, true);
    ASSERT_NE(item, nullptr);
    const glm::vec3 p = expected.InsideUnitSphere();
    // A force of 30 x (p.x, p.y) for one step of 0.02 s on a mass of 0.1.
    const kw::Vec2 firstStep = 30.0f * kw::Vec2(p.x, p.y) * 0.02f / 0.1f * kDampingPerStep;
    auto* body = item->gameObject().GetComponent<kw::Body>();
    Frames(1);
    // Per unit of p the push gives 30 x 0.02 / 0.1 = 6, which damping by 1 / 1.08 brings to about
    // 5.56.
    EXPECT_NEAR(body->velocity().x, firstStep.x, 1e-4f) << i;
    EXPECT_NEAR(body->velocity().y, firstStep.y, 1e-4f) << i;
    Frames(1);
    // Without a second push the next step only damps the speed once more.
    EXPECT_NEAR(glm::length(body->velocity()), glm::length(firstStep) * kDampingPerStep, 1e-4f) << i;
  }
}

TEST_F(DroppedItemTest, StandingOnAnItemPutsItInTheRangeOnce) {
  DroppedItemController* item = Lay(3, {0, 0});
  Frames(10);
  EXPECT_EQ(range->enters, 1);
  EXPECT_EQ(range->items, std::vector<DroppedItemController*>{item});
  EXPECT_TRUE(item->isInPickUpRange());

  player.transform().SetPosition({5, 0, 0});
  Frames(3);
  EXPECT_EQ(range->leaves, 1);
  EXPECT_TRUE(range->items.empty());

  // While the flag is off, the player can step onto the item without it being reported. Setting
  // the flag is then enough: the player stands still and the item reports itself.
  item->isCanPickUp = false;
  player.transform().SetPosition({0, 0, 0});
  Frames(5);
  EXPECT_EQ(range->enters, 1);
  item->isCanPickUp = true;
  Frames(2);
  EXPECT_EQ(range->enters, 2);
}

TEST_F(DroppedItemTest, APickedItemEntersThePackageFliesToThePlayerAndGoesBackToItsPool) {
  DroppedItemController* item = Lay(3, {3, 0});
  Frames(2);
  item->PickUp();

  // No frame has run since PickUp, so the package entry, the event and the item's new state must
  // all come from the call itself.
  ASSERT_EQ(store.count(), 1u);
  EXPECT_EQ(store.packageLocalItemList->front()->id, 3);
  EXPECT_EQ(changes.count, 1);
  EXPECT_FALSE(item->isCanPickUp);
  EXPECT_TRUE(item->isMovingToPlayer());
  EXPECT_FALSE(item->gameObject().GetComponent<kw::CircleCollider>()->enabled());

  Frames(1);
  const kw::Vec2 v = item->gameObject().GetComponent<kw::Body>()->velocity();
  // The item lies at x = 3, so it flies towards negative x: -20 / 1.08 is about -18.5.
  EXPECT_NEAR(v.x, -20 * kDampingPerStep, 1e-3f);
  EXPECT_NEAR(v.y, 0, 1e-3f);

  int frames = 1;
  // The cap of 60 frames is 1.2 s, beyond the 1 s timeout, so the limit of 20 frames below tells
  // an arrival from a timeout.
  while (item->gameObject().activeSelf() && frames < 60) {
    Frames(1);
    ++frames;
  }
  EXPECT_LT(frames, 20);  // arrived, well before the 1 s timeout
  EXPECT_TRUE(BackInPool(item));

  // The spawner, not the enabling, makes it pickable again when it is handed out anew.
  auto again = manager->GenerateDroppedItem(Record(5), {-2, 0}, pool->summonCount, false);
  // The item went back last and so waits at the end of the queue; asking for summonCount items
  // reaches it as the last one.
  ASSERT_EQ(again.back(), item);
  EXPECT_TRUE(item->isCanPickUp);
  EXPECT_FALSE(item->isMovingToPlayer());
  EXPECT_TRUE(item->gameObject().GetComponent<kw::CircleCollider>()->enabled());
  EXPECT_EQ(item->gameObject().GetComponent<kw::SpriteRenderer>()->sprite(), "Sprites/Items/TerrorHeart");
}

TEST_F(DroppedItemTest, APickedItemThatDoesNotArriveVanishesOneSecondAfterThePickUp) {
  DroppedItemController* item = Lay(3, {5, 0});
  // At this speed the item cannot cover its 5 units before the timeout.
  item->moveSpeed = 0.01f;
  Frames(1);
  item->PickUp();
  // 48 frames are 0.96 s, just short of the timeout; the 4 after them make 1.04 s, just past it.
  Frames(48);
  EXPECT_TRUE(item->gameObject().activeSelf());
  Frames(4);
  EXPECT_TRUE(BackInPool(item));
}

TEST_F(DroppedItemTest, ArrivalIgnoresHeightButTheFlightDirectionDoesNot) {
  DroppedItemController* low = Lay(3, {0.4f, 0});
  // Only 0.4 away in the plane but more than 3 away with the height included, so arriving in a
  // single frame shows that height does not count.
  low->transform().SetPosition({0.4f, 0, 3});
  DroppedItemController* far = Lay(3, {2, 0});
  far->transform().SetPosition({2, 0, std::sqrt(12.0f)});  // 4 away, half of it in the plane
  low->PickUp();
  far->PickUp();
  Frames(1);
  EXPECT_TRUE(BackInPool(low));
  ASSERT_TRUE(far->gameObject().activeSelf());
  // The direction has length 4, the root of 2 x 2 + 12, so its x part is 2 / 4 = 0.5 and the speed
  // in the plane is halved.
  EXPECT_NEAR(far->gameObject().GetComponent<kw::Body>()->velocity().x, -20 * 0.5f * kDampingPerStep, 1e-3f);
}

// A package to start from, the item to pick up, and whether there is room for it.
struct RoomCase {
  const char* name;
  std::vector<int> held;  // ids added before, one item each
  int item;
  bool taken;
};

TEST_F(DroppedItemTest, APickUpKeepsThePackageAtEightEntries) {
  // Item 5 does not stack, so seven of them fill seven entries. Item 3, added as the eighth, does
  // stack.
  const std::vector<int> sevenSingles = {5, 5, 5, 5, 5, 5, 5};
  std::vector<int> eight = sevenSingles;
  eight.push_back(3);
  const std::vector<RoomCase> cases = {
      {"full, non-stacking", eight, 5, false},
      {"full, stacking and held", eight, 3, true},
      {"full, stacking but not held", eight, 2, false},
      {"seven, non-stacking", sevenSingles, 5, true},
  };
  for (const RoomCase& c : cases) {
    store.packageLocalItemList.emplace();  // an empty package for each case
    for (int id : c.held) store.AddLocalItem(id, 1);
    DroppedItemController* item = Lay(c.item, {0, 0});
    Frames(3);
    ASSERT_TRUE(item->isInPickUpRange()) << c.name;
    changes.count = 0;

    item->PickUp();

    // Eight in every case: a refusal leaves the full package alone, stacking only raises a number,
    // and the package of seven gains one entry.
    EXPECT_EQ(store.count(), 8u) << c.name;
    EXPECT_EQ(changes.count, c.taken ? 1 : 0) << c.name;
    EXPECT_EQ(item->isMovingToPlayer(), c.taken) << c.name;
    EXPECT_EQ(item->isCanPickUp, !c.taken) << c.name;
    EXPECT_EQ(item->isInPickUpRange(), !c.taken) << c.name;
    if (c.taken && c.item == 3) {
      EXPECT_EQ(store.FindLocalItem(3)->num, 2) << c.name;
    }
    // Sends the item back to the pool whether or not it was taken, so the next case does not start
    // with it lying under the player.
    item->PickUpInternal();
    Frames(1);
  }
}

TEST_F(DroppedItemTest, ADestroyedItemDissolvesWhereItLiesThenGoesBack) {
  DroppedItemController* item = Lay(3, {3, 0});
  Frames(1);
  item->DestroyItem();
  // 37 frames are 0.74 s, about halfway through the dissolve; with the 39 below it comes to 1.52
  // s, when it must be over.
  Frames(37);
  EXPECT_GT(Dissolve(item), 0.5f);
  EXPECT_LT(Dissolve(item), 2);
  EXPECT_TRUE(item->gameObject().activeSelf());
  EXPECT_EQ(item->transform().position(), kw::Vec3(3, 0, 0));
  Frames(39);
  EXPECT_TRUE(BackInPool(item));
  // Destroying an item must not put it into the package.
  EXPECT_EQ(store.count(), 0u);

  // Without a sprite there is nothing to dissolve: back at once.
  kw::SceneObject& bare = world.CreateObject("Bare");
  bare.AddComponent<GameObjectPoolObject>();
  auto& bareItem = bare.AddComponent<DroppedItemController>();
  bareItem.DestroyItem();
  EXPECT_FALSE(bare.activeSelf());
}

TEST_F(DroppedItemTest, AnItemPickedUpWhileDissolvingGoesBackToItsPoolOnce) {
  DroppedItemController* item = Lay(3, {1, 0});
  Frames(1);
  item->DestroyItem();
  Frames(10);
  // 0.2 s into the dissolve the item can still be picked up, and the flight then brings it back to
  // the pool first.
  item->PickUp();
  EXPECT_EQ(store.count(), 1u);
  Frames(10);
  ASSERT_TRUE(BackInPool(item));

  // Handed out again before the dissolve would have ended: it stays out.
  auto again = manager->GenerateDroppedItem(Record(3), {-3, 0}, pool->summonCount, false);
  ASSERT_EQ(again.back(), item);
  // 80 frames are 1.6 s, longer than a whole dissolve, so one left over from the previous life
  // would have sent the item back by now.
  Frames(80);
  EXPECT_TRUE(item->gameObject().activeSelf());
  EXPECT_EQ(Queued(item), 0);
  EXPECT_EQ(Dissolve(item), 0);
}

// A fruit tree may dissolve a fruit that was picked (and is back in its pool) in the meantime.
TEST_F(DroppedItemTest, DestroyingAnItemThatIsBackInItsPoolDoesNotSendItsNextLifeBack) {
  DroppedItemController* item = Lay(3, {1, 0});
  Frames(1);
  item->PickUpInternal();
  ASSERT_TRUE(BackInPool(item));
  // On an item already in the pool this must neither queue it a second time nor start a dissolve
  // that would run on into its next life.
  item->DestroyItem();
  EXPECT_TRUE(BackInPool(item));

  auto again = manager->GenerateDroppedItem(Record(3), {-3, 0}, pool->summonCount, false);
  ASSERT_EQ(again.back(), item);
  Frames(100);
  EXPECT_TRUE(item->gameObject().activeSelf());
  EXPECT_EQ(Queued(item), 0);
  EXPECT_EQ(Dissolve(item), 0);
}

TEST_F(DroppedItemTest, ATemplateCanGiveItsItemARecord) {
  kw::SceneObject* tamed = world.Instantiate("Prefabs/Test/TamedItem");
  ASSERT_NE(tamed, nullptr);
  auto* item = tamed->GetComponent<DroppedItemController>();
  // The manager takes no part here, so the record can come only from the id set in the template.
  ASSERT_NE(item->tableItem, nullptr);
  EXPECT_EQ(item->tableItem->id, 5);
  EXPECT_EQ(item->tableItemId, 5);
}

}  // namespace
