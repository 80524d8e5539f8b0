/*
 * Follows a target group smoothly: Advance takes the pose that FrameTargets finds, or the fallback
 * if there is none, and damps its own pose towards it.
 */
#include "engine/render/GroupCamera.h"

namespace kw {

void GroupCamera::Reflect(TypeBuilder<GroupCamera>& t) {
  t.Field("group", &GroupCamera::group)
      .Field("padding", &GroupCamera::padding)
      .Field("minSize", &GroupCamera::minSize)
      .Field("maxSize", &GroupCamera::maxSize)
      .Field("damping", &GroupCamera::damping)
      .Field("priority", &GroupCamera::priority);
}

CameraPose GroupCamera::Advance(CameraPose fallback, float aspect, float dt) {
  const TargetGroup* g = group.get();
  std::optional<CameraPose> wanted;
  if (g) wanted = FrameTargets(g->Targets(), aspect, {padding, minSize, maxSize});
  const CameraPose target = wanted.value_or(fallback);
  // The first call after OnEnable jumps to the target and clears both velocities, so no old
  // movement carries over.
  if (!settled_) {
    pose_ = target;
    velocity_ = Vec2(0);
    sizeVelocity_ = 0;
    settled_ = true;
    return pose_;
  }
  pose_.centre = SmoothDamp(pose_.centre, target.centre, velocity_, damping, dt);
  pose_.size = SmoothDamp(pose_.size, target.size, sizeVelocity_, damping, dt);
  return pose_;
}

}  // namespace kw
