#pragma once

namespace kw {

class ComponentRegistry;

// "Body", "CircleCollider" and "CapsuleCollider" with their editor fields.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace kw
