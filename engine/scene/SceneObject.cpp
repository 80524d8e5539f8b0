/*
 * Keeps an object's own flags and component list, and leaves the lifecycle consequences to the
 * World: activation goes through PropagateActive, a new component through AwakeComponent and
 * EnableComponent, removal through the deferred Destroy.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/World.h"

namespace kw {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Children first, then our own components, so nothing outlives what it points at.
  transform_.children_.clear();
  components_.clear();
}

Scene* SceneObject::scene() const {
  const Transform* t = &transform_;
  while (t->parent_) t = t->parent_;
  return t->owner_->scene_;
}

SceneObject* SceneObject::parentObject() const {
  return transform_.parent_ ? transform_.parent_->owner_ : nullptr;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Before the object is live the flag is just recorded; MarkAlive works it into
  // activeInHierarchy_ later.
  if (!live_) return;
  const SceneObject* parent = parentObject();
  world_->PropagateActive(*this, parent ? parent->activeInHierarchy_ : true);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  components_.push_back(std::move(component));
  ++componentsVersion_;
  world_->lists_.Joined(c);
  if (live_ && !destroyed()) {
    world_->AwakeComponent(c);
    // Tested after the creation step, which may itself have disabled or destroyed the component or
    // switched the object off.
    if (activeInHierarchy_ && c.enabled_ && c.IsAlive()) world_->EnableComponent(c);
  }
  return c;
}

void SceneObject::RemoveComponent(Component& component) { world_->Destroy(component); }

}  // namespace kw
