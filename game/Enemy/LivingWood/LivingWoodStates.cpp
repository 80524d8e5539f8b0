/*
 * Runs the living wood as five states that pass data through the blackboard and switch by name in
 * their OnCheck or, for eating, in Chase::Eat. Idle and Patrol alternate until the shared target
 * list holds a fruit, then Chase takes its front entry and ends in Pickable or gives up. No state
 * here switches to Escape; a hit brings it on. Escape and Pickable both lead back to Idle, whose
 * OnEnter restores the solid, tagged, not pickable wood, so a way out of Pickable that bypassed
 * Idle would leave it half changed.
 */
#include "game/Enemy/LivingWood/LivingWoodStates.h"

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/GameEntity.h"
#include "game/Utilities/BlackBoard.h"
#include "game/Utilities/FsmManager.h"
#include "game/Utilities/GameSound.h"
#include "game/Utilities/Headway.h"

namespace LivingWoodBehaviour {
namespace {

constexpr float kEpsilon = 1e-5f;
// Lies outside the -1 to 1 range of a unit facing, so the animator can tell standing from every
// walking direction.
constexpr float kNotWalking = 2;  // "x" and "y" while it does not walk
constexpr float kBaseIdleSeconds = 5;
constexpr int kIdleSpread = 2;
constexpr float kPatrolReach = 10;
constexpr float kPatrolArrival = 1;
constexpr double kPatrolPatience = 3;  // seconds without getting nearer: arrived
constexpr float kChaseSpeedFactor = 1.5f;
constexpr float kEatDistance = 0.2f;
constexpr float kEscapeSpeedFactor = 1.6f;

// Gives (0, 0) for a vector too short to have a direction, where dividing would yield NaN; (3, 4)
// becomes (0.6, 0.8).
kw::Vec2 Normalized(kw::Vec2 v) {
  const float length = glm::length(v);
  return length > kEpsilon ? v / length : kw::Vec2(0);
}

kw::World& WorldOf(const FsmState& state) { return state.currentGameObject->world(); }
float FrameTime(const FsmState& state) { return WorldOf(state).time().deltaTime; }

// Without a body the position counts as the origin, so callers need no null check of their own.
kw::Vec2 BodyPosition(const BlackBoard& blackBoard) {
  auto* body = blackBoard.GetValue<kw::Body*>("rigidbody");
  return body ? body->position() : kw::Vec2(0);
}

// An empty function is skipped, since calling one throws.
void StopMove(const BlackBoard& blackBoard) {
  if (auto stop = blackBoard.GetValue<std::function<void()>>("StopMove")) stop();
}

void MoveToDestination(const BlackBoard& blackBoard, kw::Vec2 destination, float speed) {
  if (auto move = blackBoard.GetValue<std::function<void(kw::Vec2, float)>>("MoveToDestination"))
    move(destination, speed);
}

void SetFacing(const BlackBoard& blackBoard, kw::Vec2 facing) {
  auto* animator = blackBoard.GetValue<kw::Animator*>("_LiveTreeAnimator");
  if (!animator) return;
  animator->SetFloat("x", facing.x);
  animator->SetFloat("y", facing.y);
}
void FaceToward(const BlackBoard& blackBoard, kw::Vec2 direction) {
  SetFacing(blackBoard, Normalized(direction));
}
void StopFacing(const BlackBoard& blackBoard) { SetFacing(blackBoard, kw::Vec2(kNotWalking)); }

void SetEatsAndLies(const BlackBoard& blackBoard, bool pickable) {
  if (auto* animator = blackBoard.GetValue<kw::Animator*>("_LiveTreeAnimator"))
    animator->SetBool("isPickable", pickable);
}

// Hands out shared ownership of the list, not a copy of it, so states that fetch it once in OnInit
// still see fruit that arrive or leave later.
std::shared_ptr<Targets> TargetsOf(const BlackBoard& blackBoard) {
  return blackBoard.GetValue<std::shared_ptr<Targets>>("targets");
}
// A missing list counts as an empty one. Chase relies on this check before it dereferences its
// list.
bool Empty(const std::shared_ptr<Targets>& targets) { return !targets || targets->empty(); }

}  // namespace

// Idle

void Idle::OnInit() { _targets = TargetsOf(*blackBoard); }

// Undoes what Pickable::OnEnter did to the pick-up flag, layer and collider. It does so on every
// entry, also when coming from a patrol or a chase, where it changes nothing that matters.
void Idle::OnEnter() {
  if (auto* item = blackBoard->GetValue<DroppedItemController*>("droppedItemController"))
    item->isCanPickUp = false;
  if (auto layer = WorldOf(*this).settings().LayerFromName("Enemy(AutoLock)"))
    currentGameObject->SetLayer(*layer);
  currentGameObject->SetTag("Enemy");
  if (auto* collider = blackBoard->GetValue<kw::CapsuleCollider*>("collider")) collider->SetTrigger(false);
  // The spread is in whole seconds: a draw of -2 gives 3 s, a draw of 2 gives 7 s.
  _idleTime = kBaseIdleSeconds + static_cast<float>(WorldOf(*this).random().Int(-kIdleSpread, kIdleSpread));
  _mIdleTime = 0;
  StopMove(*blackBoard);
}

void Idle::OnUpdate() { _mIdleTime += FrameTime(*this); }

void Idle::OnCheck() {
  if (!Empty(_targets))
    fsmManager->ChangeState("Chase");
  else if (_mIdleTime > _idleTime)
    fsmManager->ChangeState("Patrol");
}

// Patrol

void Patrol::OnInit() {
  _targets = TargetsOf(*blackBoard);
  _speed = blackBoard->GetValue<float>("speed");
}

void Patrol::OnEnter() {
  const glm::vec3 offset = WorldOf(*this).random().InsideUnitSphere();
  const kw::Vec2 from = BodyPosition(*blackBoard);
  // Unlike the huge terror's patrol, the offset is taken from where the wood stands, so its
  // wanderings can drift any distance over time.
  _targetPosition = ReachableGoal(WorldOf(*this), from, from + kPatrolReach * kw::Vec2(offset.x, offset.y));
  _headway.Start(glm::distance(from, _targetPosition), WorldOf(*this).time().time);
  FaceToward(*blackBoard, _targetPosition - from);
  MoveToDestination(*blackBoard, _targetPosition, _speed);
}

// Fruit is tested before arrival, so one that comes into sight as the walk ends is chased without
// an idle in between.
void Patrol::OnCheck() {
  if (!Empty(_targets))
    fsmManager->ChangeState("Chase");
  else if (const kw::Vec2 at = BodyPosition(*blackBoard);
           ArrivedAsNearAsItCan(blackBoard->GetValue<kw::NavAgent*>("navMeshAgent"), at, _targetPosition,
                                kPatrolArrival) ||
           _headway.Stalled(glm::distance(at, _targetPosition), WorldOf(*this).time().time, kPatrolPatience))
    fsmManager->ChangeState("Idle");
}

void Patrol::OnExit() {
  StopFacing(*blackBoard);
  // Clears the speed left in the body as well as stopping the walk, so the wood does not slide on
  // into the next state.
  if (auto* body = blackBoard->GetValue<kw::Body*>("rigidbody")) body->SetVelocity(kw::Vec2(0));
  StopMove(*blackBoard);
}

// Chase

void Chase::OnInit() {
  _itemControllers = TargetsOf(*blackBoard);
  _speed = blackBoard->GetValue<float>("speed");
}

void Chase::OnEnter() {
  // Holds the entry itself, not just the fruit, because OnCheck later looks for this very pointer
  // in the list. With no entry the chase starts nothing and OnCheck moves on.
  _targetNode = Empty(_itemControllers) ? nullptr : _itemControllers->front();
  if (!_targetNode) return;
  const kw::Vec2 from = BodyPosition(*blackBoard);
  if (DroppedItemController* item = _targetNode->item.get())
    _targetPosition = kw::Vec2(item->transform().position());
  FaceToward(*blackBoard, _targetPosition - from);
  MoveToDestination(*blackBoard, _targetPosition, _speed * kChaseSpeedFactor);
  _startedAt = WorldOf(*this).time().time;
  _headway.Start(glm::distance(from, _targetPosition), _startedAt);
}

// Leaves the entry in the list; only the fruit is destroyed. Should the entry still be there at
// the next chase, OnCheck drops it as gone or dissolving.
void Chase::Eat() {
  if (DroppedItemController* item = _targetNode->item.get()) item->DestroyItem();
  if (auto* animator = blackBoard->GetValue<kw::Animator*>("_LiveTreeAnimator")) animator->SetTrigger("eat");
  PlaySoundAt(currentGameObject->world(), "Audio/WoodEat", BodyPosition(*blackBoard));
  fsmManager->ChangeState("Pickable");
}

void Chase::OnCheck() {
  if (Empty(_itemControllers)) {
    fsmManager->ChangeState("Idle");
    return;
  }
  // Reached after a target was lost while other fruit remain. The detour through Patrol is what
  // picks the next one: its OnCheck sees the list filled and enters Chase again, whose OnEnter
  // takes the new front.
  if (!_targetNode) {
    fsmManager->ChangeState("Patrol");
    return;
  }
  // Compares pointers, so if the same fruit was noticed twice, losing this entry ends the pursuit
  // even though the other entry stays. This test also guarantees that the erase calls below find
  // the entry; erasing end() would be undefined.
  if (std::find(_itemControllers->begin(), _itemControllers->end(), _targetNode) == _itemControllers->end()) {
    _targetNode = nullptr;  // the fruit left; the next check decides
    return;
  }
  if (const DroppedItemController* item = _targetNode->item.get(); !item || item->isDissolving()) {
    // Another wood got there first (or a terror ran it over): it is let go.
    _itemControllers->erase(std::find(_itemControllers->begin(), _itemControllers->end(), _targetNode));
    _targetNode = nullptr;
    return;
  }
  // Measured to the spot stored on entry, so a fruit pushed elsewhere meanwhile is still eaten
  // from there.
  const float distance = glm::distance(BodyPosition(*blackBoard), _targetPosition);
  if (distance < kEatDistance) {
    Eat();
    return;
  }
  const double now = WorldOf(*this).time().time;
  // After 3 s without headway, a wood 0.8 units away eats the fruit, while one 1.5 units away
  // gives up. The eating case must be tested first, because the give-up test below is true for any
  // stall.
  const bool stalled = _headway.Stalled(distance, now, kPatience);
  if (stalled && distance < kClaimDistance) {
    Eat();  // as near as the crowd lets it come: the first there claims the fruit
    return;
  }
  if (stalled || now - _startedAt > kGiveUpSeconds) {
    _itemControllers->erase(std::find(_itemControllers->begin(), _itemControllers->end(), _targetNode));
    _targetNode = nullptr;
    fsmManager->ChangeState("Idle");
  }
}

void Chase::OnExit() { StopFacing(*blackBoard); }

// Escape

void Escape::OnInit() { _speed = blackBoard->GetValue<float>("speed"); }

void Escape::OnEnter() {
  _direction = Normalized(blackBoard->GetValue<kw::Vec2>("direction"));
  _mEscapeTime = 0;
  // Counts the legs still to follow and goes 2, 1, 0, -1 as they end; OnCheck waits for a value
  // below zero, which makes three legs, about 6 s.
  _count = 2;
}

void Escape::OnUpdate() { _mEscapeTime += FrameTime(*this); }

void Escape::OnFixedUpdate() {
  // A speed in units per second, carried out step by step.
  if (auto* agent = blackBoard->GetValue<kw::NavAgent*>("navMeshAgent"))
    agent->Move(_direction * (_speed * kEscapeSpeedFactor) * FrameTime(*this));
  FaceToward(*blackBoard, _direction);
  if (_mEscapeTime >= _escapeTime) {
    --_count;
    const glm::vec3 next = WorldOf(*this).random().OnUnitSphere();
    _direction = kw::Vec2(next.x, next.y);  // not normalised: the leg's speed varies
    _mEscapeTime = 0;
  }
}

void Escape::OnCheck() {
  if (_count < 0) fsmManager->ChangeState("Idle");
}

void Escape::OnExit() { StopFacing(*blackBoard); }

// Pickable

void Pickable::OnInit() { _respawnTime = blackBoard->GetValue<float>("respawnTime"); }

void Pickable::OnEnter() {
  if (auto* item = blackBoard->GetValue<DroppedItemController*>("droppedItemController"))
    item->isCanPickUp = true;
  // Relative to the current layer, so each entry lowers it by one more. Idle::OnEnter sets the
  // layer by name again, which keeps the shifts from adding up.
  currentGameObject->SetLayer(currentGameObject->layer() - 1);
  if (auto* collider = blackBoard->GetValue<kw::CapsuleCollider*>("collider")) collider->SetTrigger(true);
  if (auto change = blackBoard->GetValue<std::function<void()>>("ChangeResistance")) change();
  if (auto* body = blackBoard->GetValue<kw::Body*>("rigidbody")) body->SetVelocity(kw::Vec2(0));
  _mRespawnTime = 0;
  StopMove(*blackBoard);
  // The agent stays off for as long as the wood lies there; OnExit must turn it on again, or later
  // walks and escapes would have no working agent.
  if (auto* agent = blackBoard->GetValue<kw::NavAgent*>("navMeshAgent")) agent->SetEnabled(false);
  SetEatsAndLies(*blackBoard, true);
}

void Pickable::OnUpdate() { _mRespawnTime += FrameTime(*this); }

void Pickable::OnCheck() {
  if (_mRespawnTime > _respawnTime) fsmManager->ChangeState("Idle");
}

void Pickable::OnExit() {
  if (auto* agent = blackBoard->GetValue<kw::NavAgent*>("navMeshAgent")) agent->SetEnabled(true);
  SetEatsAndLies(*blackBoard, false);
}

}  // namespace LivingWoodBehaviour
