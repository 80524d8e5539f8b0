#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace kw {

class Body;
class SceneObject;

// The physics body of an agent's object, as navigation sees it: the one place where
// navigation touches physics.
class NavBodyLink {
 public:
  // Looks up the body on `object`; without one the agent moves the transform.
  void Attach(SceneObject& object);
  void Detach() { body_.Reset(); }

  // A dynamic or kinematic body, live in the physics world: the agent steers it through its
  // velocity. A static body (or none) is moved through the transform.
  bool drivesBody() const;
  // The body's position when there is a body, else the transform's.
  Vec2 position(const SceneObject& object) const;
  void SetVelocity(Vec2 velocity);
  // Teleports the body (and its transform), or the transform when there is no body.
  void SetPosition(SceneObject& object, Vec2 position);

 private:
  Handle<Body> body_;
};

}  // namespace kw
