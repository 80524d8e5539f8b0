#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/scene/ComponentKind.h"

namespace kw {

class SceneObject;
class Transform;
class World;
struct ComponentType;

// A part of a scene object. Creation, enabling and disabling steps are virtual;
// behaviours add the frame steps.
class Component : public Object {
 public:
  ~Component() override;

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // The registered type, or nullptr for a component type the registry does not know.
  const ComponentType* type() const { return type_; }

  // This component is a T. Once it is on an object, one dynamic_cast per type pair settles it
  // for good (see ComponentKind).
  template <class T>
  bool Is() const {
    if constexpr (std::is_base_of_v<T, Component>) {
      return true;
    } else if (kind_) {
      return kind_->Is<T>(*this);
    } else {
      return dynamic_cast<const T*>(this) != nullptr;
    }
  }

  // On creation, once, before anything else.
  virtual void Awake() {}
  // Each time the component becomes active and enabled.
  virtual void OnEnable() {}
  // Each time it stops being active and enabled (also right before destruction).
  virtual void OnDisable() {}
  // Right before the component is freed.
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class World;
  friend class ComponentRegistry;
  friend class Behaviour;
  friend class ComponentLists;

  SceneObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool running_ = false;  // enabling step ran and disabling step did not yet
  // The world's lists by type (ComponentLists).
  bool listed_ = false;
  std::uint32_t listing_ = 0;  // bumped each time it is listed again
  std::uint32_t entries_ = 0;  // entries in the lists, current or not
  std::uint64_t serial_ = 0;   // its place among its object's components
  ComponentKind* kind_ = nullptr;
};

}  // namespace kw
