/*
 * Turns a collision with a body on trollLayer into a stop by setting the flag that
 * LightHouseControl tests in Update; the controller's standing timer later clears it.
 */
#include "game/MapAndEvents/LightHouse/crash.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneObject.h"

void crash::Awake() {
  AllParameter = ::AllParameter{};
  lightHouseControl = gameObject().GetComponent<LightHouseControl>();
}

void crash::OnCollisionEnter(const kw::Collision& collision) {
  if (collision.other.bodyObject().layer() != AllParameter.trollLayer) return;
  if (LightHouseControl* control = lightHouseControl.get()) control->LightHouseStatus.Still();
}
