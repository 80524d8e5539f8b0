/*
 * Hurts a living wood before HitEntity deals the normal damage, then answers false so the stone
 * dissolves.
 */
#include "game/Weapon/StoneWeapon.h"

#include "game/Enemy/LivingWood/LivingWoodEnemy.h"

namespace {

constexpr float kLivingWoodDamage = 1;

}  // namespace

bool StoneWeapon::OnHittingEntity(GameEntity& entity) {
  if (dynamic_cast<LivingWoodEnemy*>(&entity)) entity.Hurt(nullptr, kw::Vec2(0), kLivingWoodDamage);
  return false;
}
