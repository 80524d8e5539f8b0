#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/scene/SceneObject.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/Enemy/EnemyManager.h"
#include "game/Entity/EntityManager.h"
#include "game/Entity/GameWorldTest.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Utilities/GameObjectPool.h"
#include "game/Utilities/GameObjectPoolObject.h"

namespace gametest {

inline constexpr int kBranchId = 3;
inline constexpr int kLogId = 4;
inline constexpr int kRedFruitId = 6;
inline constexpr int kLivingWoodItemId = 10;

// Stands in for the player's inventory controller: the items that report being in range.
class PickUpRecorder : public PickUpRange {
 public:
  void ItemIntoRange(DroppedItemController* item) override { items.push_back(item); }
  void ItemLeaveRange(DroppedItemController* item) override { std::erase(items, item); }
  std::vector<DroppedItemController*> items;
};

// A forest floor of walkable ground (40 x 40 around the origin) with the dropped item, enemy
// and entity managers, and a player far away at (-15, -15): a body tagged "Player" with a
// pick-up range.
class ForestWorldTest : public GameWorldTest {
 protected:
  ForestWorldTest() {
    store.LoadPackageLocalData();
    store.burningTime = 300;
    world.CreateObject("Ground").AddComponent<kw::NavMeshSurface>().SetRects(
        {kw::NavRect{{-20, -20}, {20, 20}}});
    items = world.Instantiate("Prefabs/DroppedItem/DroppedItemManager")->GetComponent<DroppedItemManager>();
    enemies = &world.CreateObject("EnemyManager").AddComponent<EnemyManager>();
    entities = &world.CreateObject("EntityManager").AddComponent<EntityManager>();

    player = &world.CreateObject("Player");
    player->SetTag("Player");
    player->SetLayer(*world.settings().LayerFromName("Player"));
    player->transform().SetPosition({-15, -15, 0});
    player->AddComponent<kw::Body>().SetBodyType(kw::BodyType::Kinematic);
    player->AddComponent<kw::CircleCollider>().SetRadius(0.25f);
    range = &player->AddComponent<PickUpRecorder>();
    Step();  // the pools fill
  }

  const PackageTableItem* Record(int id) {
    return PackageTableItemsData::FindTableItem(world.resources(), id);
  }
  // One loose item of the record lying at `at`, not pushed.
  DroppedItemController* Lay(int id, kw::Vec2 at) {
    auto laid = items->GenerateDroppedItem(Record(id), at, 1, false);
    return laid.empty() ? nullptr : laid.front();
  }
  // Active loose items of the record.
  int Lying(int id) {
    int count = 0;
    for (const auto& marker :
         AllOf(*items->gameObject().GetComponent<GameObjectPool>(), "DroppedItem/DroppedItem"))
      if (marker->gameObject().activeSelf() &&
          marker->gameObject().GetComponent<DroppedItemController>()->tableItem == Record(id))
        ++count;
    return count;
  }
  // Every object a pool ever made of the type (its children of that type).
  static std::vector<GameObjectPoolObject*> AllOf(const GameObjectPool& pool, const std::string& type) {
    std::vector<GameObjectPoolObject*> made;
    for (std::size_t i = 0; i < pool.transform().childCount(); ++i)
      if (auto* marker = pool.transform().GetChild(i)->gameObject().GetComponent<GameObjectPoolObject>())
        if (marker->type == type) made.push_back(marker);
    return made;
  }
  static long TimesQueued(GameObjectPool& pool, const std::string& type, const GameObjectPoolObject* marker) {
    const auto& queue = pool.pool[type];
    return std::count_if(queue.begin(), queue.end(), [marker](const auto& h) { return h.Refers(marker); });
  }
  GameObjectPool& EnemyPool() { return *enemies->gameObject().GetComponent<GameObjectPool>(); }
  GameObjectPool& EntityPool() { return *entities->gameObject().GetComponent<GameObjectPool>(); }

  // An attacker of the kind T (a huge terror, the player's burning life, ...) on an object of its own.
  template <class T>
  T& Attacker(const std::string& name) {
    kw::SceneObject& object = world.CreateObject(name);
    object.transform().SetPosition({15, 15, 0});
    object.AddComponent<kw::Body>().SetBodyType(kw::BodyType::Kinematic);
    object.AddComponent<kw::CircleCollider>().SetRadius(0.3f);
    return object.AddComponent<T>();
  }

  // Frames until `done` holds; the number of frames, or -1 after `limit`.
  int StepUntil(const std::function<bool()>& done, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (done()) return i;
    }
    return -1;
  }
  // Entities are invincible for a while after they are enabled (and after each hit).
  void WaitOutInvincibility() { StepSeconds(1.1f); }

  PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  DroppedItemManager* items = nullptr;
  EnemyManager* enemies = nullptr;
  EntityManager* entities = nullptr;
  kw::SceneObject* player = nullptr;
  PickUpRecorder* range = nullptr;
};

}  // namespace gametest
