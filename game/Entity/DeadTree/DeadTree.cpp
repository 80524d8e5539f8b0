/*
 * Turns a huge terror's strike on a dead tree into a delayed spill of wood. OnHurt filters the
 * attacker, latches _isHurt and starts SummonWood, which waits and then asks the item manager for
 * the pieces. When the object is disabled it goes back to its pool.
 */
#include "game/Entity/DeadTree/DeadTree.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Utilities/GameObjectPoolObject.h"

namespace {
constexpr float kUnmovable = 99999;
constexpr int kWoodId = 3;  // a branch
constexpr float kWoodDelaySeconds = 1;
}  // namespace

void DeadTree::Awake() {
  GameEntity::Awake();
  resistance = kUnmovable;
  _collider = gameObject().GetComponent<kw::CapsuleCollider>();
  _objectPoolObject = gameObject().GetComponent<GameObjectPoolObject>();
}

bool DeadTree::OnHurt(GameEntity* attacker, kw::Vec2 /*direction*/, float /*damage*/) {
  // The cast also yields null for a null attacker, so a hit without one is ignored too.
  if (_isHurt || !dynamic_cast<HugeTerrorEnemy*>(attacker)) return true;
  _isHurt = true;
  StartRoutine(SummonWood());
  if (_collider) _collider->SetEnabled(false);
  return false;
}

kw::Routine DeadTree::SummonWood() {
  co_await kw::WaitSeconds{kWoodDelaySeconds};
  // Looked up after the wait, since the manager may have gone in the meantime.
  DroppedItemManager* items = DroppedItemManager::instance();
  if (!items) co_return;
  const PackageTableItem* wood = PackageTableItemsData::FindTableItem(world().resources(), kWoodId);
  const kw::Vec2 at(transform().position());
  for (int i = 0; i < droppedItemCount; ++i) items->GenerateDroppedItem(wood, at, 1, true);
}

void DeadTree::OnDisable() {
  GameEntity::OnDisable();
  // Destruction can disable the object as well, and a destroyed one must not return to the pool.
  if (_objectPoolObject && !gameObject().destroyed()) _objectPoolObject->ReturnObject();
}
