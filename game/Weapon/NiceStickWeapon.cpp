#include "game/Weapon/NiceStickWeapon.h"

#include "game/GameEntity.h"

bool NiceStickWeapon::OnHittingEntity(GameEntity& entity) {
  // The routine belongs to the stick: it stops if the stick goes back to its pool first.
  StartRoutine(entity.DestroySelf());
  return StickInto(entity);
}
