/*
 * Finds or creates a world's controller cache and fills it on demand, parsing the JSON behind a
 * resource path at its first request.
 */
#include "engine/anim/AnimatorControllers.h"

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/scene/World.h"

namespace kw {

AnimatorControllers& AnimatorControllers::Of(World& world) {
  if (auto* controllers = world.GetSystem<AnimatorControllers>()) return *controllers;
  return world.AddSystem<AnimatorControllers>(world);
}

std::shared_ptr<const AnimatorController> AnimatorControllers::Get(std::string_view path) {
  if (auto it = loaded_.find(path); it != loaded_.end()) return it->second;
  std::shared_ptr<const AnimatorController> controller;
  try {
    const auto json = world_->resources().RequireJson(path);
    controller = std::make_shared<const AnimatorController>(
        ParseAnimatorController(*json, std::string(path) + ".json"));
  } catch (const DataError& e) {
    Log::Error(e.what());
  }
  // A failed load is stored too, as a null pointer, so later requests end at the lookup above
  // without reading or logging again.
  loaded_.emplace(std::string(path), controller);
  return controller;
}

}  // namespace kw
