#pragma once

#include <string>

#include "engine/core/Object.h"

namespace kw {

class SceneObject;
class Transform;
class World;
struct ComponentType;

// A part of a scene object. Creation, enabling and disabling steps are virtual;
// behaviours add the frame steps.
class Component : public Object {
 public:
  ~Component() override = default;

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // The registered type, or nullptr for a component type the registry does not know.
  const ComponentType* type() const { return type_; }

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

  SceneObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool running_ = false;  // enabling step ran and disabling step did not yet
};

}  // namespace kw
