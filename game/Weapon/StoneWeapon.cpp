#include "game/Weapon/StoneWeapon.h"

#include <typeindex>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/GameEntity.h"

namespace {

constexpr float kLivingWoodDamage = 1;

// The living wood is recognised by the component type registered under its class name, so
// the stone does not depend on the enemy's code.
bool IsLivingWood(const GameEntity& entity) {
  const kw::ComponentType* livingWood = entity.world().registry().Find("LivingWoodEnemy");
  return livingWood && std::type_index(typeid(entity)) == livingWood->type;
}

}  // namespace

bool StoneWeapon::OnHittingEntity(GameEntity& entity) {
  if (IsLivingWood(entity)) entity.Hurt(nullptr, kw::Vec2(0), kLivingWoodDamage);
  return false;
}
