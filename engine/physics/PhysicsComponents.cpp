/*
 * Adds the body and the three collider shapes to the registry under their fixed names; the
 * Collider base is abstract and is not registered.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"

namespace kw {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Add<Body>("Body");
  registry.Add<CircleCollider>("CircleCollider");
  registry.Add<CapsuleCollider>("CapsuleCollider");
  registry.Add<BoxCollider>("BoxCollider");
}

}  // namespace kw
