/*
 * Looks up the object's Body once, in Attach, then sends positions and velocities through that
 * handle, falling back on the transform when it is empty.
 */
#include "engine/nav/NavBodyLink.h"

#include "engine/physics/Body.h"
#include "engine/scene/SceneObject.h"

namespace kw {

void NavBodyLink::Attach(SceneObject& object) { body_ = object.GetComponent<Body>(); }

bool NavBodyLink::drivesBody() const {
  const Body* body = body_.get();
  return body && body->simulated() && body->bodyType() != BodyType::Static;
}

Vec2 NavBodyLink::position(const SceneObject& object) const {
  if (const Body* body = body_.get()) return body->position();
  return Vec2(object.transform().position());
}

void NavBodyLink::SetVelocity(Vec2 velocity) {
  // Without a body the velocity is dropped.
  if (Body* body = body_.get()) body->SetVelocity(velocity);
}

void NavBodyLink::SetPosition(SceneObject& object, Vec2 position) {
  if (Body* body = body_.get()) return body->SetPosition(position);
  Transform& t = object.transform();
  // Navigation is planar, so the object keeps its own z.
  t.SetPosition(Vec3(position, t.position().z));
}

}  // namespace kw
