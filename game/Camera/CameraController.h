#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "game/Utilities/SceneSingleton.h"

namespace kw {
class SceneObject;
class TargetGroup;
class Transform;
}  // namespace kw
class TargetSign;

// The focus on the current target, on the camera rig's root: while on, the group camera
// frames the target group (the scene's first member and the target) and the sign marks the
// target. Children: "TargetGroup", "Virtual Camera(Group)", "TargetSign".
class CameraController : public kw::Behaviour, public SceneSingleton<CameraController> {
 public:
  static constexpr std::size_t kFocusSlot = 1;

  void Awake() override;
  void Start() override;

  void LookAtObject(kw::Transform& target);
  void StopLookAtObject();

 private:
  void FindRig();

  kw::Handle<kw::TargetGroup> _targetGroup;
  kw::Handle<TargetSign> _targetSign;
  kw::Handle<kw::SceneObject> _groupCamera;
};
