/*
 * Links the living wood's states to the fruits around it, the hits it takes and its looks. Awake
 * fills the blackboard, including a list of fruits that the states share with this class, and adds
 * the five states. LivingWoodSight reports bodies to FruitEnters and FruitLeaves, which keep that
 * list up to date. A hit leads to "Escape" unless the state is "Pickable", and LateUpdate derives
 * light and facing from the current state and the animator.
 */
#include "game/Enemy/LivingWood/LivingWoodEnemy.h"

#include <algorithm>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/Enemy/LivingWood/LivingWoodStates.h"
#include "game/Entity/FruitTree/RedFruit.h"
#include "game/Package/PackageTableItem.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Player/PlayFightController.h"
#include "game/Utilities/FsmManager.h"

namespace {

constexpr int kRedFruitId = 6;
constexpr int kLeftOnDeathId = 4;  // a log
constexpr float kPickableResistance = 99999;
constexpr float kNotWalking = 2;
const kw::Color kPickableLight(1, 0.78f, 0.4f, 1);
constexpr float kPickableLightIntensity = 1.1f;

// The dropped item on the object whose body the collider belongs to.
DroppedItemController* DroppedItemOf(kw::Collider& other) {
  kw::SceneObject& object = other.bodyObject();
  if (!object.CompareTag("DroppedItem")) return nullptr;
  return object.GetComponent<DroppedItemController>();
}

bool IsRedFruit(const DroppedItemController* item) {
  return item && item->tableItem && item->tableItem->id == kRedFruitId;
}

}  // namespace

void LivingWoodEnemy::Awake() {
  _LiveTreeAnimator = gameObject().GetComponentInChildren<kw::Animator>(true);
  GameEntity::Awake();
  // Kept because ChangeStateToPickable overwrites resistance; OnEnable puts this value back.
  _mResistance = resistance;
  _player = world().FindObjectOfType<PlayFightController>();
  _droppedItemController = gameObject().GetComponent<DroppedItemController>();
  if (kw::Transform* light = transform().Find("Light"))
    _light = light->gameObject().GetComponent<kw::Light2D>();
  // LateUpdate overwrites the light, so its own colour and brightness are remembered here.
  if (_light) {
    _lightColor = _light->color();
    _lightIntensity = _light->intensity();
  }

  // The blackboard gets the shared pointer, so both sides see one list. It must be emptied in
  // place, as OnDisable does; a new list would leave the states with the old one.
  blackBoard.SetValue("targets", _targets);
  blackBoard.SetValue("rigidbody", rigidbody);
  blackBoard.SetValue("speed", speed);
  blackBoard.SetValue("respawnTime", respawnTime);
  blackBoard.SetValue("droppedItemController", _droppedItemController);
  blackBoard.SetValue("collider", gameObject().GetComponent<kw::CapsuleCollider>());
  // Takes no argument here, while the Bush states read a function with a bool under the same key.
  blackBoard.SetValue("ChangeResistance", std::function<void()>([this] { ChangeStateToPickable(); }));
  blackBoard.SetValue("_LiveTreeAnimator", _LiveTreeAnimator);

  using namespace LivingWoodBehaviour;
  fsmManager->AddState("Idle", std::make_unique<Idle>(&blackBoard));
  fsmManager->AddState("Patrol", std::make_unique<Patrol>(&blackBoard));
  fsmManager->AddState("Chase", std::make_unique<Chase>(&blackBoard));
  fsmManager->AddState("Escape", std::make_unique<Escape>(&blackBoard));
  fsmManager->AddState("Pickable", std::make_unique<Pickable>(&blackBoard));
}

void LivingWoodEnemy::OnEnable() {
  EnemyBasic::OnEnable();
  resistance = _mResistance;
  fsmManager->ChangeState("Idle");
}

void LivingWoodEnemy::OnDisable() {
  EnemyBasic::OnDisable();
  // Switched off, its trigger area holds nothing; the fruits it meets when it is back enter anew.
  _targets->clear();
}

void LivingWoodEnemy::ChangeStateToPickable() {
  resistance = kPickableResistance;
  // Untagged, the player's fight range does not take it in again while it lies there.
  gameObject().SetTag("Untagged");
  // Searched again if Awake found no player or the one it found is gone.
  if (!_player) _player = world().FindObjectOfType<PlayFightController>();
  if (_player) _player->RemoveEntityInRange(this);
}

bool LivingWoodEnemy::OnHurt(GameEntity* /*attacker*/, kw::Vec2 direction, float /*damage*/) {
  // Returning true drops the hit, so a living wood lying on the ground does not flee.
  if (fsmManager->currentState() == "Pickable") return true;
  // Stored before the change of state, so that it is in place when "Escape" begins.
  blackBoard.SetValue("direction", direction);
  fsmManager->ChangeState("Escape");
  return false;
}

void LivingWoodEnemy::OnDie() {
  DroppedItemManager* items = DroppedItemManager::instance();
  if (!items) return;
  items->GenerateDroppedItem(PackageTableItemsData::FindTableItem(world().resources(), kLeftOnDeathId),
                             kw::Vec2(transform().position()), 1, true);
}

void LivingWoodEnemy::LateUpdate() {
  GameEntity::LateUpdate();
  if (kw::Light2D* light = _light.get()) {
    // Asked anew each frame, so the light goes back to its own look whichever way the state is
    // left.
    const bool pickable = fsmManager->currentState() == "Pickable";
    light->SetColor(pickable ? kPickableLight : _lightColor);
    light->SetIntensity(pickable ? kPickableLightIntensity : _lightIntensity);
  }
  // The art faces right; "Flip" mirrors it while it walks left.
  if (!_LiveTreeAnimator) return;
  const float x = _LiveTreeAnimator->GetFloat("x");
  // Neither value tells a direction, and 2 would count as right, so the last facing stays.
  if (x == kNotWalking || x == 0) return;
  const bool left = x < 0;
  if (left == _facingLeft) return;
  _facingLeft = left;
  if (kw::Transform* flip = transform().Find("Flip"))
    flip->SetLocalEulerAngles(kw::Vec3(0, left ? 180 : 0, 0));
}

void LivingWoodEnemy::FruitEnters(kw::Collider& other) {
  DroppedItemController* item = DroppedItemOf(other);
  // Fruit still on its tree is a RedFruit and is left out. FruitLeaves needs no such test, as it
  // finds no entry for it.
  if (!IsRedFruit(item) || dynamic_cast<RedFruit*>(item)) return;
  _targets->push_back(std::make_shared<LivingWoodBehaviour::Target>(LivingWoodBehaviour::Target{item}));
}

void LivingWoodEnemy::FruitLeaves(kw::Collider& other) {
  DroppedItemController* item = DroppedItemOf(other);
  if (!IsRedFruit(item)) return;
  // Only the first entry goes: a list of A, B, A becomes B, A when A leaves once.
  auto first = std::find_if(_targets->begin(), _targets->end(),
                            [item](const auto& t) { return t->item.Refers(item); });
  if (first != _targets->end()) _targets->erase(first);
}

LivingWoodEnemy* LivingWoodSight::Owner() {
  // The search starts at the parent, stops at the nearest LivingWoodEnemy and is repeated only
  // while none is held.
  if (!_owner)
    for (kw::Transform* t = transform().parent(); t && !_owner; t = t->parent())
      _owner = t->gameObject().GetComponent<LivingWoodEnemy>();
  return _owner.get();
}

void LivingWoodSight::OnTriggerEnter(kw::Collider& other) {
  if (LivingWoodEnemy* owner = Owner()) owner->FruitEnters(other);
}

void LivingWoodSight::OnTriggerExit(kw::Collider& other) {
  if (LivingWoodEnemy* owner = Owner()) owner->FruitLeaves(other);
}
