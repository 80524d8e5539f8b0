/*
 * Ties a collider component to the physics world: enabling registers it, disabling removes it, and
 * changes of outline or trigger state are passed on only while it has fixtures.
 */
#include "engine/physics/Collider.h"

#include <atomic>

#include <box2d/box2d.h>

#include "engine/physics/Body.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

namespace kw {

namespace {
// Ids follow the order of construction, which ContactBook relies on to make the older collider the
// first side of a pair.
std::atomic<std::uint32_t> nextColliderId{1};
}

Collider::Collider() : id_(nextColliderId++) {}
Collider::~Collider() = default;

SceneObject& Collider::bodyObject() const { return body_ ? body_->gameObject() : gameObject(); }

void Collider::SetOffset(Vec2 offset) {
  offset_ = offset;
  OutlineChanged();
}

void Collider::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  for (b2Fixture* f : fixtures_) f->SetSensor(trigger);
  if (physics_ && inSimulation()) physics_->WakeAround(*this);
}

void Collider::OutlineChanged() {
  if (physics_ && inSimulation()) physics_->RefreshOutline(*this);
}

void Collider::OnEnable() {
  physics_ = &PhysicsWorld::Of(world());
  physics_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (physics_) physics_->RemoveCollider(*this);
}

SceneObject& Collision::gameObject() const { return other.gameObject(); }

}  // namespace kw
