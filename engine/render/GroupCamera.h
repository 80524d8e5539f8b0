#pragma once

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/CameraRig.h"
#include "engine/render/TargetGroup.h"
#include "engine/scene/Component.h"

namespace kw {

// A virtual camera that frames a target group. While its object is active (and it is
// enabled) the scene's Camera shows what it frames, blending over from the normal view; the
// one with the highest priority wins.
class GroupCamera : public Component {
 public:
  static void Reflect(TypeBuilder<GroupCamera>& t);

  Handle<TargetGroup> group;
  float padding = 1;  // world units kept free around the group
  float minSize = 2;
  float maxSize = 20;
  float damping = 0.3f;  // seconds to settle on a new framing
  int priority = 10;

  // The next pose, moving smoothly towards the framing of the group; `fallback` when the
  // group has nobody in it.
  CameraPose Advance(CameraPose fallback, float aspect, float dt);

  void OnEnable() override { settled_ = false; }

 private:
  CameraPose pose_;
  Vec2 velocity_{0};
  float sizeVelocity_ = 0;
  bool settled_ = false;
};

}  // namespace kw
