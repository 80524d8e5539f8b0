#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace kw {

class Scene;
class World;

// An object of a scene: a transform, a name, a tag, a layer, an active flag and
// components. Made by World (CreateObject, Instantiate, scene loading), never directly.
class SceneObject : public Object {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& world() const { return *world_; }
  Scene* scene() const;
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    if (transform_.watcher_) transform_.watcher_->LayerChanged(transform_);
  }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every parent active, and part of a running scene.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Adds a component at run time: its creation step runs inside the call, and its
  // enabling step too when the object is active.
  template <class T, class... Args>
    requires std::is_base_of_v<Component, T>
  T& AddComponent(Args&&... args) {
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<Behaviour, T>) made = Behaviour::Known(std::move(made));
    return static_cast<T&>(AddComponent(std::move(made)));
  }
  Component& AddComponent(std::unique_ptr<Component> component);
  // Deferred like Destroy: the component's later steps are skipped at once.
  void RemoveComponent(Component& component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (c->IsAlive() && c->template Is<T>()) return AsA<T>(*c);
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&](T& t) { out.push_back(&t); });
    return out;
  }
  // Each alive component that is a T, in order, without building a list. Components added
  // by `visit` are not visited.
  template <class T, class F>
  void ForEachComponent(F&& visit) const {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (c.IsAlive() && c.template Is<T>()) visit(*AsA<T>(c));
    }
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : transform_.children_)
      if (auto* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parentObject())
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Grows whenever a component is added, so that views kept of the components know to look again.
  std::uint32_t componentsVersion() const { return componentsVersion_; }

  SceneObject* parentObject() const;
  // Marked for destruction: gone for every handle, freed at the end of the frame.
  bool destroyed() const { return !IsAlive(); }

 private:
  friend class World;
  friend class Transform;
  friend class Scene;
  friend class RoutineRunner;
  friend class Component;
  friend class ComponentLists;

  template <class T>
  static T* AsA(Component& c) {
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(&c);
    else
      return dynamic_cast<T*>(&c);
  }

  World* world_;
  Scene* scene_ = nullptr;  // set on roots; children ask their root
  Transform transform_{*this};
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool live_ = false;  // lifecycle running (false while a template or held-back scene is built)
  bool persistent_ = false;
  int routineCount_ = 0;
  std::uint32_t componentsVersion_ = 0;
  std::uint32_t order_ = 0;  // place in the hierarchy, numbered by the world's lists by type
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace kw
