#pragma once

#include <glm/mat4x4.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace kw {

class SceneObject;
class Transform;

// Hears that a transform's world placement changed: its own placement, or a parent's above
// it, or its parent. Told once per Watch() call.
class TransformWatcher {
 public:
  virtual void TransformMoved(Transform& moved) = 0;
  // The transform's object changed its layer (told at every change until Unwatch()).
  virtual void LayerChanged(Transform&) {}

 protected:
  ~TransformWatcher() = default;
};

// Placement of a scene object: local position, rotation (Euler degrees) and scale
// relative to its parent, and the ordered children it owns. The world placement is worked
// out once and kept until this transform or one above it changes.
class Transform {
 public:
  explicit Transform(SceneObject& owner);

  SceneObject& gameObject() const { return *owner_; }
  Transform* parent() const { return parent_; }
  Transform& root();

  Vec3 localPosition() const { return localPosition_; }
  Vec3 localEulerAngles() const { return localEuler_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalEulerAngles(Vec3 degrees);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const;
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees);
  void Translate(Vec3 worldOffset) { SetPosition(position() + worldOffset); }

  glm::mat4 localMatrix() const;
  glm::mat4 localToWorldMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  std::size_t childCount() const { return children_.size(); }
  // The child at `index`; an index out of range is a programmer error (nullptr in release).
  Transform* GetChild(std::size_t index) const;
  // Direct child by name, or a '/'-separated path of names below this one. Sees inactive
  // children. Returns nullptr when nothing matches.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  bool IsChildOf(const Transform& ancestor) const;
  // Path of names from the scene root, e.g. "HUD/Package/Cell".
  std::string PathFromRoot() const;

  // Takes a child that belongs to no scene yet (an object tree being built), appended last.
  void AddChild(std::unique_ptr<SceneObject> child);

  // Moves this object under `parent` (nullptr: to the scene's roots), appended after its
  // last child. With worldPositionStays the world placement is kept, otherwise the local.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  // Drawn anew from one count shared by all transforms on every change of this transform's
  // local placement or parent, so the largest version along a chain of parents grows whenever
  // anything on the chain changes. Systems that mirror positions (physics bodies) compare it
  // to notice code that moved the object.
  std::uint64_t version() const { return version_; }

  // `watcher` hears the next change of this transform's world placement, once; a transform
  // has one watcher at a time. Unwatch() takes it back.
  void Watch(TransformWatcher& watcher);
  void Unwatch();

 private:
  friend class SceneObject;
  friend class World;
  friend class Scene;
  friend class ComponentLists;

  // What is worked out and kept (bits of cached_). A child keeps a world value only while its
  // parent keeps the same one, so a change stops going down where nothing is kept.
  enum Cached : std::uint8_t { kWorldMatrix = 1, kWorldRotation = 2, kWorldScale = 4, kWatched = 8 };

  void Touch();
  void WorldChanged();
  const glm::mat4& WorldMatrix() const;

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  Vec3 localPosition_{0};
  Vec3 localEuler_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  std::uint64_t version_ = 0;
  mutable std::uint8_t cached_ = 0;
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1};
  mutable glm::mat4 world_{1};
  TransformWatcher* watcher_ = nullptr;
};

}  // namespace kw
