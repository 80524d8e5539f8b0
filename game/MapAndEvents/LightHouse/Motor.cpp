/*
 * Steps a physics body towards a point; without a body it does nothing.
 */
#include "game/MapAndEvents/LightHouse/Motor.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

void Motor::Awake() { lightRb = gameObject().GetComponent<kw::Body>(); }

void Motor::MoveTo(kw::Vec2 targetPlace) {
  kw::Body* body = lightRb.get();
  if (!body) return;
  const kw::Vec2 p = body->position();
  // At MoveSpeed 10 and a 0.02 s frame, 5 units of distance give a step of 1.
  body->MovePosition(p + MoveSpeed * (world().time().deltaTime * (targetPlace - p)));
}
