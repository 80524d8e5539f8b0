/*
 * Turns local placement into world placement on demand and keeps the results until something on
 * the chain of parents changes. The local setters end in Touch, which draws a new version and
 * clears the kept values downwards through WorldChanged; the getters rebuild them by asking the
 * parent first. World setters convert into the parent's space and then use the local ones. Changes
 * to the tree also tell the world's component lists that the hierarchy order moved.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Assert.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace kw {

namespace {
// The first version drawn is 1, so 0 means a transform that was never touched. Relaxed ordering is
// enough because nothing but the number itself is shared through it.
std::atomic<std::uint64_t> lastVersion{0};
}

Transform::Transform(SceneObject& owner) : owner_(&owner) {}

void Transform::Touch() {
  version_ = lastVersion.fetch_add(1, std::memory_order_relaxed) + 1;
  WorldChanged();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalEulerAngles(Vec3 degrees) {
  localEuler_ = degrees;
  localRotation_ = QuatFromEulerDegrees(degrees);
  Touch();
}

void Transform::SetLocalRotation(Quat q) {
  // The stored angles are worked out from the normalised rotation, so they may differ from angles
  // set earlier that describe the same rotation.
  localRotation_ = glm::normalize(q);
  localEuler_ = EulerDegreesFromQuat(localRotation_);
  Touch();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

// A point is scaled first, then rotated, then moved: with scale 2, no rotation and position
// (1,0,0), the local point (1,0,0) lands at (3,0,0).
glm::mat4 Transform::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1), localPosition_);
  m *= glm::toMat4(localRotation_);
  return glm::scale(m, localScale_);
}

void Transform::WorldChanged() {
  if (cached_ == 0) return;  // nothing kept here, so nothing below either
  const bool watched = cached_ & kWatched;
  // Cleared before the watcher is called, so a watcher that calls Watch again from TransformMoved
  // arms the next change instead of losing it.
  cached_ = 0;
  for (const auto& child : children_) child->transform_.WorldChanged();
  if (watched) watcher_->TransformMoved(*this);
}

void Transform::Watch(TransformWatcher& watcher) {
  WorldMatrix();  // keeps the matrices above, so that their changes come down to here
  watcher_ = &watcher;
  cached_ |= kWatched;
}

void Transform::Unwatch() {
  watcher_ = nullptr;
  cached_ &= static_cast<std::uint8_t>(~kWatched);
}

const glm::mat4& Transform::WorldMatrix() const {
  if (!(cached_ & kWorldMatrix)) {
    // Recursion climbs to the nearest parent that still keeps its matrix, filling in those on the
    // way. This upholds the rule that lets WorldChanged stop early.
    world_ = parent_ ? parent_->WorldMatrix() * localMatrix() : localMatrix();
    cached_ |= kWorldMatrix;
  }
  return world_;
}

glm::mat4 Transform::localToWorldMatrix() const { return WorldMatrix(); }

Vec3 Transform::position() const {
  // Needs the parent's matrix alone, so reading a position does not build this transform's own.
  return parent_ ? Vec3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1)) : localPosition_;
}

Quat Transform::rotation() const {
  if (!(cached_ & kWorldRotation)) {
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    cached_ |= kWorldRotation;
  }
  return worldRotation_;
}

Vec3 Transform::eulerAngles() const { return EulerDegreesFromQuat(rotation()); }

Vec3 Transform::lossyScale() const {
  if (!(cached_ & kWorldScale)) {
    // Scales multiply axis by axis and rotation is ignored: a parent scale of (2,2,2) and a local
    // scale of (1,3,1) give (2,6,2).
    worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
    cached_ |= kWorldScale;
  }
  return worldScale_;
}

void Transform::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

// World rotation is parent times local, so the local one is the parent's inverse times the wanted
// rotation.
void Transform::SetRotation(Quat q) { SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }

void Transform::SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEulerDegrees(degrees)); }

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(WorldMatrix() * glm::vec4(local, 1)); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1));
}

Transform* Transform::GetChild(std::size_t index) const {
  KW_ASSERT(index < children_.size(), "child index out of range");
  return index < children_.size() ? &children_[index]->transform() : nullptr;
}

// Empty names are skipped, so "A//B" reads as "A/B" and an empty path finds nothing. The first
// child with a matching name is followed without trying its namesakes if the rest of the path
// fails.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (name.empty()) continue;
    const Transform* next = nullptr;
    for (const auto& child : at->children_)
      if (child->name() == name) {
        next = &child->transform();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    const Scene* scene = owner_->scene();
    if (!scene) return 0;
    const auto& roots = scene->roots();
    for (std::size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == owner_) return static_cast<int>(i);
    return 0;
  }
  for (std::size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == owner_) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
  auto& siblings = parent_ ? parent_->children_ : owner_->scene_ ? owner_->scene_->roots_ : children_;
  // children_ stands here for "no sibling list": a root outside any scene has no order to change.
  if (&siblings == &children_) return;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& o) { return o.get() == owner_; });
  if (it == siblings.end()) return;
  auto self = std::move(*it);
  siblings.erase(it);
  // The index counts places after this object was taken out: in A, B, C, moving A to 1 gives B, A,
  // C, and 9 is cut to the last place.
  index = std::min(index, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
  owner_->world().lists_.HierarchyChanged();
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // Starts at this transform, so it counts as a child of itself; SetParent relies on that to
  // refuse itself as parent.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

std::string Transform::PathFromRoot() const {
  std::string path = owner_->name();
  for (const Transform* t = parent_; t; t = t->parent_) path = t->owner_->name() + "/" + path;
  return path;
}

void Transform::AddChild(std::unique_ptr<SceneObject> child) {
  if (!child) return;
  child->transform_.parent_ = this;
  // World values kept while the child had no parent are wrong under this one.
  child->transform_.WorldChanged();
  children_.push_back(std::move(child));
  owner_->world().lists_.HierarchyChanged();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // Read before detaching, which clears parent_ and with it the old world placement.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();

  World& world = owner_->world();
  std::unique_ptr<SceneObject> self = world.DetachObject(*owner_);
  if (!self) return;
  WorldChanged();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
    world.lists_.HierarchyChanged();
  } else {
    Scene* scene = owner_->scene_ ? owner_->scene_ : world.activeScene();
    parent_ = nullptr;
    if (scene) {
      world.AttachRoot(std::move(self), *scene);
    } else {
      // No scene to hold it: nothing sensible to do but keep it alive with its old owner.
      return;
    }
  }
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1);
    // A parent scale near zero on an axis is replaced by 1 to avoid dividing by zero. Otherwise a
    // world scale of 4 under a parent scale of 2 becomes a local scale of 2.
    const auto safe = [](float v) { return std::abs(v) < 1e-6f ? 1.0f : v; };
    SetLocalScale(worldScale / Vec3(safe(parentScale.x), safe(parentScale.y), safe(parentScale.z)));
  }
  Touch();
  if (owner_->live_) {
    world.PropagateActive(*owner_, parent_ ? parent_->owner_->activeInHierarchy() : true);
  }
}

}  // namespace kw
