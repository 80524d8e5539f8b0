#pragma once

#include <type_traits>

#include "engine/core/Assert.h"
#include "engine/scene/World.h"

namespace kw {

// A world service: state or an engine part that lives as long as one world, made on first
// use (from the world, when it takes one) and found the way systems are.
template <class T>
T& ServiceOf(World& world) {
  if (T* found = world.GetSystem<T>()) return *found;
  if constexpr (std::is_constructible_v<T, World&>)
    return world.AddSystem<T>(world);
  else
    return world.AddSystem<T>();
}

// The service of the live world (World::live()): the singletons' instance().
template <class T>
T& LiveServiceOf() {
  World* live = World::live();
  KW_ASSERT(live, "a world service asked for while no world is alive");
  return ServiceOf<T>(*live);
}

}  // namespace kw
