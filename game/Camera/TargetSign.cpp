/*
 * Moves the sign to its target plus the offset, or ends the focus through the controller, hiding
 * only itself when there is none.
 */
#include "game/Camera/TargetSign.h"

#include "engine/scene/SceneObject.h"
#include "game/Camera/CameraController.h"

void TargetSign::LateUpdate() {
  kw::SceneObject* marked = target.get();
  if (!marked || !marked->activeInHierarchy()) {
    if (CameraController* controller = CameraController::instance())
      controller->StopLookAtObject();
    else
      gameObject().SetActive(false);
    return;
  }
  transform().SetPosition(marked->transform().position() + offset);
}
