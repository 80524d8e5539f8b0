/*
 * Fills the inherited pool with weapon copies that carry their item-table record, and hands them
 * out still inactive. Awake queues copies for the weapon records; the base Start then skips types
 * that already have a queue. Both CreateObject overloads end in the three-argument one, which
 * builds a copy, marks it and queues it through ReturnObject.
 */
#include "game/Weapon/WeaponManager.h"

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Package/PackageWeaponItem.h"
#include "game/Weapon/WeaponBasic.h"

namespace {

// Counted per record, not per template: two records naming one prefab put ten copies in one queue.
constexpr int kWeaponsPerRecord = 5;

std::shared_ptr<const PackageTableItemsData> LoadTable(kw::Resources& resources) {
  return PackageTableItemsData::TryLoad(resources);
}

}  // namespace

void WeaponManager::Awake() {
  if (!RegisterInstance(this)) return;
  const auto table = LoadTable(world().resources());
  if (!table) return;
  for (const auto& record : table->dataList)
    if (const auto* weapon = dynamic_cast<const PackageWeaponItem*>(record.get()))
      CreateObject(weapon->weaponPrefab, weapon, kWeaponsPerRecord);
}

WeaponBasic* WeaponManager::GetWeapon(const std::string& weaponName, const PackageWeaponItem* tableItem) {
  GameObjectPoolObject* obj = GetObject(weaponName, tableItem);
  return obj ? obj->gameObject().GetComponent<WeaponBasic>() : nullptr;
}

GameObjectPoolObject* WeaponManager::GetObject(const std::string& type, const PackageWeaponItem* tableItem) {
  auto& queue = pool[type];
  // Dead handles go first so that empty() means no live copy; otherwise the base would find none
  // and create one through the override, ignoring tableItem. A queued copy keeps the record it was
  // made with.
  std::erase_if(queue, [](const kw::Handle<GameObjectPoolObject>& h) { return !h; });
  if (queue.empty()) CreateObject(type, tableItem, 1);
  return GameObjectPool::GetObject(type);
}

void WeaponManager::CreateObject(const std::string& type, const PackageWeaponItem* weaponItem, int num) {
  for (int i = 0; i < num; ++i) {
    auto tmpl = world().resources().LoadTemplate("Prefabs/Weapon/" + type);
    if (!tmpl) return;  // the loader has logged the missing template
    kw::SceneObject* copy = world().Instantiate(*tmpl, &transform());
    if (!copy) return;
    auto* marker = copy->GetComponent<GameObjectPoolObject>();
    auto* weapon = copy->GetComponent<WeaponBasic>();
    if (!marker || !weapon) {
      kw::Log::Error("WeaponManager: template \"" + tmpl->path() + "\" (" + tmpl->file() +
                     ") needs a GameObjectPoolObject and a weapon behaviour");
      world().Destroy(*copy);
      return;
    }
    // Set before SetActive(false), since an object may send itself back to its pool on being
    // disabled.
    marker->pool = kw::Handle<GameObjectPool>(this);
    marker->type = type;
    weapon->weaponItem = weaponItem;
    copy->SetActive(false);
    ReturnObject(type, marker);
  }
}

void WeaponManager::CreateObject(const std::string& type, int num) {
  // Stays null when there is no table or no match; the copy is still made, without a record.
  const PackageWeaponItem* record = nullptr;
  if (const auto table = LoadTable(world().resources()))
    for (const auto& item : table->dataList)
      if (const auto* weapon = dynamic_cast<const PackageWeaponItem*>(item.get());
          weapon && weapon->weaponPrefab == type) {
        record = weapon;
        break;
      }
  CreateObject(type, record, num);
}
