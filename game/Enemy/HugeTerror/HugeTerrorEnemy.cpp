/*
 * Sets up the terror's states and turns what its colliders meet into dashes, damage and ruined
 * items. Awake fills the blackboard that all three states share, and every enabling starts in
 * "Idle". A loose red fruit in the find range becomes "target" and switches to "Dash". The contact
 * handlers do nothing unless "isDashing" is set on the blackboard, so merely touching a terror
 * that is not dashing costs nothing.
 */
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/Enemy/HugeTerror/Dash.h"
#include "game/Enemy/HugeTerror/Idle.h"
#include "game/Enemy/HugeTerror/Patrol.h"
#include "game/Entity/FruitTree/RedFruit.h"
#include "game/Package/PackageTableItem.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Utilities/FsmManager.h"

namespace {
// Item table id of the one kind that sets off a dash.
constexpr int kRedFruitId = 6;
constexpr int kDroppedItemId = 5;  // the terror heart
constexpr float kDashDamage = 30;
constexpr const char* kHurtLayers[] = {"Player", "Enemy", "Enemy(AutoLock)", "Entity", "LightTower"};

// A name the settings do not know matches no object.
bool OnLayer(const kw::SceneObject& object, const char* name) {
  const auto layer = object.world().settings().LayerFromName(name);
  return layer && *layer == object.layer();
}
}  // namespace

void HugeTerrorEnemy::Awake() {
  EnemyBasic::Awake();
  HugeTerrorAnimator = gameObject().GetComponentInChildren<kw::Animator>(true);
  if (!HugeTerrorAnimator)
    kw::Log::Info("HugeTerrorEnemy on \"" + transform().PathFromRoot() + "\" has no Animator");

  // May be null, since a missing Animator is only logged; a state that reads this entry has to
  // allow for it.
  blackBoard.SetValue("HugeTerrorAnimator", HugeTerrorAnimator.get());
  blackBoard.SetValue("rigidbody", rigidbody.get());
  blackBoard.SetValue("idleTime", idleTime);
  blackBoard.SetValue("speed", speed);
  blackBoard.SetValue("dashTime", dashTime);
  blackBoard.SetValue("patrolTime", patrolTime);
  blackBoard.SetValue("chargingTime", chargingTime);
  // Where it lives: a terror that stands where no way leads back there walks home.
  blackBoard.SetValue("home", kw::Vec2(transform().position()));

  fsmManager->AddState("Idle", std::make_unique<HugeTerror::Idle>(&blackBoard));
  fsmManager->AddState("Patrol", std::make_unique<HugeTerror::Patrol>(&blackBoard));
  fsmManager->AddState("Dash", std::make_unique<HugeTerror::Dash>(&blackBoard));
}

void HugeTerrorEnemy::OnEnable() {
  EnemyBasic::OnEnable();
  fsmManager->ChangeState("Idle");
}

void HugeTerrorEnemy::OnFindRangeEnter(kw::Collider& other) {
  kw::SceneObject& item = other.bodyObject();
  if (!item.CompareTag("DroppedItem")) return;
  const auto* fruit = item.GetComponent<DroppedItemController>();
  if (!fruit || dynamic_cast<const RedFruit*>(fruit)) return;  // a fruit on its tree is not loose
  // Other dropped items, and those without a record, do not tempt it.
  if (!fruit->tableItem || fruit->tableItem->id != kRedFruitId) return;
  // Must be on the blackboard before the change of state, because the dash takes its direction
  // from where this fruit lies as it begins.
  blackBoard.SetValue("target", &item);
  fsmManager->ChangeState("Dash");
}

void HugeTerrorEnemy::OnCollisionEnter(const kw::Collision& collision) {
  if (!blackBoard.GetValue<bool>("isDashing")) return;
  const kw::SceneObject& touched = collision.other.gameObject();
  // The layer tested is that of the collider's own object, which may differ from that of the
  // body's root.
  for (const char* layer : kHurtLayers)
    if (OnLayer(touched, layer)) {
      // The entity that owns the body, also when the collider sits on a child.
      GameEntity* entity = collision.other.bodyObject().GetComponent<GameEntity>();
      // Covers a collider whose body object carries no entity: the search then goes up from the
      // collider.
      if (!entity) entity = touched.GetComponentInParent<GameEntity>();
      if (entity && entity != this) {
        // Points from the terror to the victim and is not normalised: from (1, 2) to (4, 6) it is
        // (3, 4).
        const kw::Vec3 direction = entity->transform().position() - transform().position();
        entity->Hurt(this, kw::Vec2(direction), kDashDamage);
      }
      // Leaves even when no entity was found, so something on a hurt layer is never tried as a
      // dropped item.
      return;
    }
  DestroyIfDroppedItem(collision.other);
}

void HugeTerrorEnemy::OnTriggerEnter(kw::Collider& other) {
  // Only the body's contacts reach the root. A trigger area of some entity touching it is
  // not a hit; a dropped item, whose collider is a trigger area, is run over.
  if (blackBoard.GetValue<bool>("isDashing")) DestroyIfDroppedItem(other);
}

void HugeTerrorEnemy::DestroyIfDroppedItem(kw::Collider& other) {
  if (!OnLayer(other.gameObject(), "DroppedItem")) return;
  // Any kind of item is ruined, not just fruit. DestroyItem ignores one already flying to the
  // player, who has it in the package by then.
  if (auto* item = other.bodyObject().GetComponent<DroppedItemController>()) item->DestroyItem();
}

// Leaves one heart where it died, thrown a little by the push on enabling. Without a manager in
// the scene or a record for the id, it drops nothing.
void HugeTerrorEnemy::OnDie() {
  DroppedItemManager* items = DroppedItemManager::instance();
  const PackageTableItem* heart = PackageTableItemsData::FindTableItem(world().resources(), kDroppedItemId);
  if (items && heart) items->GenerateDroppedItem(heart, kw::Vec2(transform().position()), 1, true);
}
