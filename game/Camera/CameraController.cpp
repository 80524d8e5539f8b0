/*
 * Switches the camera focus on and off by filling or clearing one target group slot and toggling
 * the group camera and the sign together. The parts are looked up by child name, and each is used
 * only if it was found.
 */
#include "game/Camera/CameraController.h"

#include "engine/render/TargetGroup.h"
#include "engine/scene/SceneObject.h"
#include "game/Camera/TargetSign.h"

void CameraController::Awake() { RegisterInstance(this); }

void CameraController::Start() { FindRig(); }

void CameraController::FindRig() {
  if (kw::Transform* group = transform().Find("TargetGroup"))
    _targetGroup = group->gameObject().GetComponent<kw::TargetGroup>();
  if (kw::Transform* sign = transform().Find("TargetSign"))
    _targetSign = sign->gameObject().GetComponent<TargetSign>();
  if (kw::Transform* camera = transform().Find("Virtual Camera(Group)")) _groupCamera = &camera->gameObject();
}

void CameraController::LookAtObject(kw::Transform& target) {
  // Called by the targeting before this rig's first frame, too.
  if (!started()) FindRig();
  const kw::Handle<kw::SceneObject> object(&target.gameObject());
  // Only this slot is written, so the scene's own member keeps its place, and a new target
  // replaces the previous one.
  if (_targetGroup) _targetGroup->SetTarget(kFocusSlot, object);
  if (_groupCamera) _groupCamera->SetActive(true);
  if (_targetSign) {
    _targetSign->gameObject().SetActive(true);
    _targetSign->target = object;
  }
}

void CameraController::StopLookAtObject() {
  if (!started()) FindRig();
  if (_targetGroup) _targetGroup->ClearTarget(kFocusSlot);
  if (_groupCamera) _groupCamera->SetActive(false);
  if (_targetSign) _targetSign->gameObject().SetActive(false);
}
