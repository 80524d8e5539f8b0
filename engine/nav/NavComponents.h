#pragma once

namespace kw {

class ComponentRegistry;

// Registers "NavAgent", "NavMeshSurface" and "NavMeshObstacle" with their editor fields.
void RegisterNavComponents(ComponentRegistry& registry);

}  // namespace kw
