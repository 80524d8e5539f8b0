/*
 * Sets up a bush whose states share one blackboard and turns contacts, hits and animation events
 * into state changes or flags on it. Awake writes the entries before it adds the states that read
 * them in OnInit, and OnEnable then starts from Idle. Trigger contacts send the bush into Chase
 * or, while a strike is live, hurt the player. _isAttacking and the "HitBox" go on and off
 * together.
 */
#include "game/Enemy/Bush/BushEnemy.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/Enemy/Bush/Attack.h"
#include "game/Enemy/Bush/Chase.h"
#include "game/Enemy/Bush/Idle.h"
#include "game/Enemy/Bush/Patrol.h"
#include "game/Enemy/Bush/Rest.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Player/PlayerController.h"
#include "game/Player/PlayerHealthController.h"
#include "game/Utilities/FsmManager.h"
#include "game/Utilities/GameSound.h"

namespace {
constexpr float kStrikeSeconds = 0.5f;  // the "HitBox" stays live this long
constexpr float kUnmovable = 99999;
constexpr int kDroppedItemId = 3;  // a branch
// Walks its own line: the crowd's avoidance would have it creep toward the player's agent.
constexpr int kAvoidancePriority = 20;
}  // namespace

void BushEnemy::Awake() {
  // The base runs first: the lines below use navMeshAgent, rigidbody and fsmManager, which this
  // class does not set itself.
  EnemyBasic::Awake();
  if (navMeshAgent) navMeshAgent->SetAvoidancePriority(kAvoidancePriority);
  _animator = gameObject().GetComponentInChildren<kw::Animator>(true);
  kw::Transform* flip = transform().Find("Flip");
  kw::Transform* hitBox = transform().Find("Flip/HitBox");
  kw::Transform* findRangeBox = transform().Find("FindRangeBox");
  if (flip) _flip = &flip->gameObject();
  if (hitBox) _hitBox = &hitBox->gameObject();
  if (findRangeBox) _findRangeBox = &findRangeBox->gameObject();
  if (!_animator || !flip || !hitBox || !findRangeBox)
    kw::Log::Warning("BushEnemy on \"" + transform().PathFromRoot() +
                     "\" lacks an Animator, \"Flip\", \"Flip/HitBox\" or \"FindRangeBox\"");

  // The states find these entries by their string keys, so a key renamed here must be renamed in
  // their OnInit as well.
  blackBoard.SetValue("animator", _animator.get());
  blackBoard.SetValue("rigidbody", rigidbody.get());
  blackBoard.SetValue("collider", gameObject().GetComponent<kw::CapsuleCollider>());
  blackBoard.SetValue("findRangeBox", _findRangeBox.get());
  FindPlayer();
  // Taken once, so it stays the place where the bush was made however far it walks.
  blackBoard.SetValue("summonPoint", kw::Vec2(transform().position()));
  blackBoard.SetValue("FLIP", flip);
  // Idle, Chase and Attack copy the numbers they need in OnInit; changing the bush's own fields
  // later does not reach them.
  blackBoard.SetValue("speed", speed);
  blackBoard.SetValue("idleTime", idleTime);
  blackBoard.SetValue("chaseTime", chaseTime);
  blackBoard.SetValue("restTime", restTime);
  blackBoard.SetValue("attackInterval", attackInterval);
  blackBoard.SetValue("ChangeResistance",
                      std::function<void(bool)>([this](bool on) { ChangeResistance(on); }));

  fsmManager->AddState("Idle", std::make_unique<Bush::Idle>(&blackBoard));
  fsmManager->AddState("Patrol", std::make_unique<Bush::Patrol>(&blackBoard));
  fsmManager->AddState("Chase", std::make_unique<Bush::Chase>(&blackBoard));
  fsmManager->AddState("Rest", std::make_unique<Bush::Rest>(&blackBoard));
  fsmManager->AddState("Attack", std::make_unique<Bush::Attack>(&blackBoard));
  // Keeps the template's value before any state is entered from OnEnable. With a resistance of 1,
  // Idle raises it to 99999 and Chase brings back the 1; read later, the raised value could be
  // saved instead.
  _resistance = resistance;
}

// Leaves "target" unwritten when there is no player yet; Start tries once more.
void BushEnemy::FindPlayer() {
  if (auto* player = world().FindObjectOfType<PlayerController>())
    blackBoard.SetValue("target", &player->gameObject());
}

// The player may be created after this bush's Awake. Chase reads "target" again while it has none,
// so an entry written this late still counts.
void BushEnemy::Start() {
  if (!blackBoard.GetValue<kw::SceneObject*>("target")) FindPlayer();
}

void BushEnemy::OnEnable() {
  EnemyBasic::OnEnable();
  // A bush switched off in the middle of a strike must not come back with a live hit box.
  _isAttacking = false;
  if (_hitBox) _hitBox->SetActive(false);
  // Entering Idle also stops the bush, switches the find range on and the body collider off, so a
  // bush enabled again starts like a new one.
  fsmManager->ChangeState("Idle");
  blackBoard.SetValue("isAttackedByPlayer", false);
}

void BushEnemy::Attack() {
  PlaySoundAt(world(), "Audio/BushStrike", kw::Vec2(transform().position()));
  if (_hitBox) _hitBox->SetActive(true);
  _isAttacking = true;
  StartRoutine(AttackBack());
}

kw::Routine BushEnemy::AttackBack() {
  co_await kw::WaitSeconds{kStrikeSeconds};
  _isAttacking = false;
  if (_hitBox) _hitBox->SetActive(false);
}

void BushEnemy::ChangeResistance(bool isResistible) { resistance = isResistible ? _resistance : kUnmovable; }

void BushEnemy::OnTriggerStay(kw::Collider& other) {
  kw::SceneObject& body = other.gameObject();
  if (!body.CompareTag("Player")) return;
  // The contact does not tell which trigger area it came from, so _isAttacking decides between a
  // hit and a player found. Chase has switched "FindRangeBox" off before it can lead to an attack,
  // which keeps that wide area from dealing strike damage.
  if (_isAttacking) {
    if (auto* player = body.GetComponentInParent<PlayerHealthController>()) {
      // Points from the bush to the player and is not normalized; its length is their distance.
      const kw::Vec3 direction = player->transform().position() - transform().position();
      player->Hurt(this, kw::Vec2(direction), attackDamage);
    }
    return;
  }
  // Written before the state change: Chase switches the find range off on entry, and the exit this
  // brings sets the entry back to false. A resting bush notes the player but goes on resting.
  blackBoard.SetValue("isPlayerInRange", true);
  if (fsmManager->currentState() != "Rest") fsmManager->ChangeState("Chase");
}

void BushEnemy::OnTriggerExit(kw::Collider& other) {
  if (other.gameObject().CompareTag("Player")) blackBoard.SetValue("isPlayerInRange", false);
}

bool BushEnemy::OnHurt(GameEntity* attacker, kw::Vec2 /*direction*/, float /*damage*/) {
  // Noted before the hit is judged, so a hit that is absorbed counts too. OnEnable clears the
  // entry.
  if (attacker && attacker->gameObject().CompareTag("Player"))
    blackBoard.SetValue("isAttackedByPlayer", true);
  return fsmManager->currentState() != "Rest";
}

void BushEnemy::OnDie() {
  DroppedItemManager* items = DroppedItemManager::instance();
  const PackageTableItem* branch = PackageTableItemsData::FindTableItem(world().resources(), kDroppedItemId);
  // Without a manager in the scene or a record for the id, the bush dies and drops nothing. The
  // last argument gives the branch its random push.
  if (items && branch) items->GenerateDroppedItem(branch, kw::Vec2(transform().position()), 1, true);
}
