/*
 * Forwards an agent's requests and settings to the world's NavigationSystem, which holds the path
 * and the crowd state. OnEnable sets the system pointer and OnDisable clears it. While it is null,
 * setters only store their values and queries answer false or zero.
 */
#include "engine/nav/NavAgent.h"

#include <algorithm>

#include "engine/nav/NavigationSystem.h"
#include "engine/scene/SceneObject.h"

namespace kw {

bool NavAgent::SetDestination(Vec2 target) {
  const bool same = hasDestination_ && destination_ == target;
  destination_ = target;
  hasDestination_ = true;
  // Repeating the current target returns true without a new request; with no system the target is
  // just stored.
  if (same || !system_) return true;
  return system_->RequestDestination(*this);
}

void NavAgent::ResetPath() {
  // Cleared before the call, so the system gets the request with no destination set.
  hasDestination_ = false;
  if (system_) system_->RequestDestination(*this);
}

bool NavAgent::hasPath() const { return system_ && hasDestination_ && system_->HasPath(*this); }
bool NavAgent::pathPending() const { return system_ && hasDestination_ && system_->PathPending(*this); }
float NavAgent::remainingDistance() const {
  return system_ && hasDestination_ ? system_->RemainingDistance(*this) : 0.0f;
}
Vec2 NavAgent::velocity() const { return system_ ? system_->Velocity(*this) : Vec2(0); }
bool NavAgent::isOnNavMesh() const { return system_ && system_->OnMesh(*this); }

void NavAgent::Move(Vec2 offset) {
  if (system_) system_->Move(*this, offset);
}

void NavAgent::SetStopped(bool stopped) {
  if (isStopped_ == stopped) return;
  isStopped_ = stopped;
  ParamsChanged();
  if (stopped && system_) system_->Halt(*this);
}

void NavAgent::SetSpeed(float speed) {
  speed_ = std::max(0.0f, speed);
  ParamsChanged();
}

void NavAgent::SetAcceleration(float acceleration) {
  acceleration_ = std::max(0.0f, acceleration);
  ParamsChanged();
}

void NavAgent::SetRadius(float radius) {
  // Unlike speed and acceleration, the radius never reaches 0: SetRadius(0) stores 0.01.
  radius_ = std::max(0.01f, radius);
  ParamsChanged();
}

void NavAgent::SetAvoidancePriority(int priority) {
  avoidancePriority_ = std::clamp(priority, 0, 99);
  ParamsChanged();
}

void NavAgent::ParamsChanged() {
  if (system_) system_->UpdateParams(*this);
}

void NavAgent::OnEnable() {
  // Attached first, so the body link is ready when the system receives the agent.
  body_.Attach(gameObject());
  system_ = &NavigationSystem::Of(world());
  system_->AddAgent(*this);
}

void NavAgent::OnDisable() {
  // A disabled agent leaves the crowd and forgets where it was going.
  if (system_) system_->RemoveAgent(*this);
  system_ = nullptr;
  hasDestination_ = false;
  steering_ = false;
  body_.Detach();
}

}  // namespace kw
