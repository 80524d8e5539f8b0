/*
 * Frees the weapons stuck in an enemy when it is disabled, moving them to the weapon manager, or
 * to no parent if there is none.
 */
#include "game/Enemy/EnemyBasic.h"

#include <vector>

#include "engine/physics/Body.h"
#include "engine/scene/SceneObject.h"
#include "game/Weapon/WeaponManager.h"

void EnemyBasic::OnDisable() {
  GameEntity::OnDisable();
  kw::Transform* weaponPool = transform().Find("WeaponPool");
  if (!weaponPool) return;

  // Listed first, because SetParent takes children out of the pool and would shift the indexes of
  // a direct loop.
  std::vector<kw::SceneObject*> weapons;
  for (std::size_t i = 0; i < weaponPool->childCount(); ++i)
    weapons.push_back(&weaponPool->GetChild(i)->gameObject());
  WeaponManager* manager = WeaponManager::instance();
  for (kw::SceneObject* weapon : weapons) {
    if (weapon->destroyed()) continue;  // going with the enemy
    if (auto* body = weapon->GetComponent<kw::Body>()) body->SetBodyType(kw::BodyType::Dynamic);
    weapon->SetActive(false);
    weapon->transform().SetParent(manager ? &manager->transform() : nullptr);
  }
}
