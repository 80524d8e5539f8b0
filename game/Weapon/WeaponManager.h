#pragma once

#include <string>

#include "game/Utilities/GameObjectPool.h"
#include "game/Utilities/SceneSingleton.h"

class PackageWeaponItem;
class WeaponBasic;

// The pool of thrown weapons: five of each weapon record of the item table on creation, one
// queue per template name ("Prefabs/Weapon/" + weaponPrefab), more made when a queue is empty.
class WeaponManager : public GameObjectPool, public SceneSingleton<WeaponManager> {
 public:
  static void Reflect(kw::TypeBuilder<WeaponManager>& t) {
    t.Field("prefabTypes", &GameObjectPool::prefabTypes).Field("summonCount", &GameObjectPool::summonCount);
  }

  void Awake() override;

  // A weapon of the kind, still inactive; Throw enables it. nullptr when the template is
  // missing or broken (logged).
  WeaponBasic* GetWeapon(const std::string& weaponName, const PackageWeaponItem* tableItem);
  using GameObjectPool::GetObject;
  GameObjectPoolObject* GetObject(const std::string& type, const PackageWeaponItem* tableItem);
  void CreateObject(const std::string& type, const PackageWeaponItem* weaponItem, int num);

 protected:
  // A kind asked for without a record uses the first weapon record of the table naming it.
  void CreateObject(const std::string& type, int num) override;
};
