#pragma once

#include "engine/core/Math.h"

namespace kw {

class Collider;
class SceneObject;

// What a behaviour hears when two solid colliders start touching.
struct Collision {
  Collider& self;   // the collider on the hearing side
  Collider& other;  // the collider it touched
  Vec2 point{0};    // a contact point in world space
  Vec2 normal{0};   // unit, pointing from self towards other
  Vec2 relativeVelocity{0};  // other's velocity minus self's at the contact

  SceneObject& gameObject() const;  // other's object
};

}  // namespace kw
