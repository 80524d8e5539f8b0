/*
 * Grows fruit around a tree in numbered slots and regrows what is picked. Enabling starts
 * WaitAFrame, which fills the slots through CreateFruit; each fruit is given its tree and slot
 * index, and on being picked it calls PickUp, which refills that slot after a delay. Fruit objects
 * come from a shared pool, so a slot's handle may point at a fruit that now belongs elsewhere, and
 * OnHurt therefore asks HangsOn first.
 */
#include "game/Entity/FruitTree/FruitTree.h"

#include <algorithm>

#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"
#include "game/Entity/EntityManager.h"
#include "game/Entity/FruitTree/RedFruit.h"
#include "game/Utilities/GameObjectPoolObject.h"

namespace {
constexpr float kFruitSpread = 2;  // on each axis
}  // namespace

FruitTree::FruitTree() {
  RegisterRoutine("WaitAFrame", [this] { return WaitAFrame(); });
}

void FruitTree::Awake() {
  GameEntity::Awake();
  // A negative fruitNumber gives no slots. The size is fixed here: raising the number from 5 to 7
  // later makes CreateFruit turn away slots 5 and 6.
  _redFruits.assign(static_cast<std::size_t>(std::max(0, fruitNumber)), {});
  _objectPoolObject = gameObject().GetComponent<GameObjectPoolObject>();
  _collider = gameObject().GetComponent<kw::CapsuleCollider>();
}

void FruitTree::OnEnable() {
  GameEntity::OnEnable();
  if (_collider) _collider->SetEnabled(true);
  StartRoutine("WaitAFrame");
}

void FruitTree::OnDisable() {
  GameEntity::OnDisable();
  if (_objectPoolObject && !gameObject().destroyed()) _objectPoolObject->ReturnObject();
}

kw::Routine FruitTree::WaitAFrame() {
  // Gives an EntityManager that wakes together with the tree time to register; without an instance
  // CreateFruit grows nothing.
  co_await kw::WaitFrame{};
  for (int i = 0; i < fruitNumber; ++i) CreateFruit(i);
}

void FruitTree::CreateFruit(int idx) {
  if (idx < 0 || idx >= static_cast<int>(_redFruits.size())) return;
  EntityManager* entities = EntityManager::instance();
  if (!entities) return;
  const float dx = world().random().Float(-kFruitSpread, kFruitSpread);
  const float dy = world().random().Float(-kFruitSpread, kFruitSpread);
  const kw::Vec3 at = transform().position();
  GameObjectPoolObject* summoned = entities->SummonEntity("RedFruit", kw::Vec2(at.x + dx, at.y + dy));
  if (!summoned) return;
  auto* fruit = summoned->gameObject().GetComponent<RedFruit>();
  if (!fruit) return;
  // SummonEntity has already activated the fruit, so RedFruit::OnEnable can't count on idx or
  // fruitTree being set for this tree.
  fruit->idx = idx;
  fruit->fruitTree = kw::Handle<FruitTree>(this);
  fruit->gameObject().SetActive(true);
  fruit->isCanPickUp = true;
  _redFruits[static_cast<std::size_t>(idx)] = kw::Handle<RedFruit>(fruit);
}

RedFruit* FruitTree::fruit(int idx) const {
  if (idx < 0 || idx >= static_cast<int>(_redFruits.size())) return nullptr;
  return _redFruits[static_cast<std::size_t>(idx)].get();
}

// A slot's fruit that was picked (and maybe handed out again by the pool, to this tree's
// other slot or to another tree) no longer hangs here.
bool FruitTree::HangsOn(int idx) const {
  const RedFruit* hanging = fruit(idx);
  // If slot 1's old fruit is handed out again for slot 3, both handles point at it, but its idx is
  // 3, so only slot 3 counts it.
  return hanging && hanging->gameObject().activeSelf() && hanging->fruitTree.Refers(this) &&
         hanging->idx == idx && !hanging->isMovingToPlayer();
}

bool FruitTree::OnHurt(GameEntity* attacker, kw::Vec2 /*direction*/, float /*damage*/) {
  if (!dynamic_cast<HugeTerrorEnemy*>(attacker)) return true;
  for (int i = 0; i < static_cast<int>(_redFruits.size()); ++i)
    if (HangsOn(i)) fruit(i)->DestroyItem();
  if (_collider) _collider->SetEnabled(false);
  return false;
}

void FruitTree::PickUp(int idx) {
  // Nothing is queued on an inactive tree; enabling it fills the slots anew anyway.
  if (gameObject().activeInHierarchy()) StartRoutine(Respawn(idx));
}

kw::Routine FruitTree::Respawn(int idx) {
  co_await kw::WaitSeconds{delayTime};
  CreateFruit(idx);
}
