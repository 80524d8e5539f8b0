#pragma once

#include <functional>
#include <string>

#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/scene/SceneObject.h"
#include "game/Enemy/BadNormalEnemy.h"
#include "game/Entity/GameWorldTest.h"
#include "game/GameEntity.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Package/PackageWeaponItem.h"
#include "game/Weapon/WeaponBasic.h"
#include "game/Weapon/WeaponManager.h"

namespace gametest {

inline constexpr int kStoneId = 1;
inline constexpr int kNiceStickId = 2;
inline constexpr int kSpearId = 11;

// A game world with the weapon pool, and a thrower standing still at the origin on the
// "Player" layer with a solid collider, as the player does.
class WeaponWorldTest : public GameWorldTest {
 protected:
  WeaponWorldTest() {
    kw::SceneObject& managerObject = world.CreateObject("WeaponManager");
    manager = &managerObject.AddComponent<WeaponManager>();
    thrower = &MakeEntity("Thrower", {0, 0}, *world.settings().LayerFromName("Player"));
    thrower->gameObject().GetComponent<kw::Body>()->SetBodyType(kw::BodyType::Kinematic);
    Step();
  }

  const PackageWeaponItem& Record(int id) {
    return dynamic_cast<const PackageWeaponItem&>(
        *PackageTableItemsData::FindTableItem(world.resources(), id));
  }
  WeaponBasic& Weapon(int id) {
    const PackageWeaponItem& record = Record(id);
    return *manager->GetWeapon(record.weaponPrefab, &record);
  }
  WeaponBasic& Throw(int id, kw::Vec2 direction, float ratio = 1) {
    WeaponBasic& weapon = Weapon(id);
    weapon.Throw(*thrower, direction, ratio);
    return weapon;
  }

  // A plain entity with a solid collider and no "WeaponPool".
  GameEntity& MakeEntity(const std::string& name, kw::Vec2 at, int layer = 0) {
    kw::SceneObject& object = world.CreateObject(name);
    object.SetLayer(layer);
    object.transform().SetPosition(kw::Vec3(at, 0));
    object.AddComponent<kw::Body>();
    object.AddComponent<kw::CircleCollider>().SetRadius(0.4f);
    GameEntity& entity = object.AddComponent<GameEntity>();
    entity.mHp = entity.maxHp = 100;
    return entity;
  }
  BadNormalEnemy& MakeEnemy(kw::Vec2 at) {
    kw::SceneObject* object = world.Instantiate("Prefabs/Enemy/BadNormalEnemy");
    object->transform().SetPosition(kw::Vec3(at, 0));
    return *object->GetComponent<BadNormalEnemy>();
  }
  // Entities are invincible for a while after they are enabled.
  void WaitOutInvincibility() { StepSeconds(1.1f); }

  // Frames until `done` holds; the number of frames, or -1 after `limit`.
  int StepUntil(const std::function<bool()>& done, int limit = 500) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (done()) return i;
    }
    return -1;
  }

  long Queued(const std::string& type, const WeaponBasic& weapon) {
    const auto* marker = weapon.gameObject().GetComponent<GameObjectPoolObject>();
    const auto& queue = manager->pool[type];
    return std::count_if(queue.begin(), queue.end(), [marker](const auto& h) { return h.get() == marker; });
  }

  WeaponManager* manager = nullptr;
  GameEntity* thrower = nullptr;
};

}  // namespace gametest
