/*
 * Adds the navigation component types to the registry under fixed string names, which stay the
 * same if a class is renamed.
 */
#include "engine/nav/NavComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

namespace kw {

void RegisterNavComponents(ComponentRegistry& registry) {
  registry.Add<NavAgent>("NavAgent");
  registry.Add<NavMeshSurface>("NavMeshSurface");
  registry.Add<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace kw
