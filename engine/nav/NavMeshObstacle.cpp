/*
 * Keeps an obstacle listed with its world's navigation system while enabled; disabling one already
 * cut out queues its area for rebuilding.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/nav/NavigationSystem.h"
#include "engine/scene/SceneObject.h"

namespace kw {

Vec2 NavMeshObstacle::WorldCenter() const { return Vec2(transform().position()) + center; }

void NavMeshObstacle::OnEnable() {
  system_ = &NavigationSystem::Of(world());
  system_->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
  if (system_) system_->RemoveObstacle(*this);
  system_ = nullptr;
}

}  // namespace kw
