/*
 * Keeps a rigid body's settings in the component and mirrors them into a Box2D body while one
 * exists. Enabling registers the component with the physics world, and disabling takes it out
 * again. Setters store their value first and then forward it, so settings made outside the
 * simulation are kept, whereas velocities and forces live only in the Box2D body and are dropped
 * without one. Type changes of a simulated body and moves towards a target are handed to the
 * physics world.
 */
#include "engine/physics/Body.h"

#include <box2d/box2d.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/Placement.h"
#include "engine/scene/SceneObject.h"

namespace kw {

using placement::ToB2;
using placement::ToVec2;

void Body::Reflect(TypeBuilder<Body>& t) {
  t.Enum("bodyType", &Body::type_,
         {{"Dynamic", BodyType::Dynamic}, {"Kinematic", BodyType::Kinematic}, {"Static", BodyType::Static}})
      .Field("mass", &Body::mass_)
      .Field("linearDamping", &Body::linearDamping_)
      .Field("angularDamping", &Body::angularDamping_)
      .Field("gravityScale", &Body::gravityScale_)
      .Field("fixedRotation", &Body::fixedRotation_)
      .Field("isBullet", &Body::bullet_);
}

void Body::OnEnable() {
  physics_ = &PhysicsWorld::Of(world());
  physics_->AddBody(*this);
}

void Body::OnDisable() {
  if (physics_) physics_->RemoveBody(*this);
}

void Body::SetBodyType(BodyType type) {
  if (type == type_) return;
  if (body_)
    physics_->ChangeBodyType(*this, type);
  else
    type_ = type;
}

void Body::SetMass(float mass) {
  // Zero, negative and NaN masses all fail the test and become 0.0001, so the stored mass stays
  // positive.
  mass_ = mass > 0 ? mass : 0.0001f;
  ApplyMass();
}

void Body::SetLinearDamping(float damping) {
  linearDamping_ = damping;
  if (body_) body_->SetLinearDamping(damping);
}

void Body::SetAngularDamping(float damping) {
  angularDamping_ = damping;
  if (body_) body_->SetAngularDamping(damping);
}

void Body::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) body_->SetGravityScale(scale);
}

void Body::SetFixedRotation(bool fixed) {
  fixedRotation_ = fixed;
  if (!body_) return;
  body_->SetFixedRotation(fixed);
  // Box2D recomputes the mass from the fixtures when this flag is set, which would lose the
  // configured mass.
  ApplyMass();
}

void Body::SetBullet(bool bullet) {
  bullet_ = bullet;
  if (body_) body_->SetBullet(bullet);
}

Vec2 Body::position() const {
  if (body_) return ToVec2(body_->GetPosition());
  return Vec2(transform().position());
}

float Body::rotationDegrees() const {
  return (body_ ? body_->GetAngle() : placement::AngleOf(transform())) * kRadiansToDegrees;
}

void Body::SetPosition(Vec2 p) {
  const float z = transform().position().z;
  transform().SetPosition(Vec3(p, z));
  if (!body_) return;
  // Called before and after the move, so that it sees both the old and the new place.
  if (physics_) physics_->WakeAroundStatic(*this);
  body_->SetTransform(ToB2(p), body_->GetAngle());
  body_->SetAwake(true);  // a sleeping body would not notice what it now touches
  if (physics_) physics_->WakeAroundStatic(*this);
  writtenPosition_ = p;
  // Taken after the transform was written, so the stamp already includes this move.
  writtenStamp_ = placement::ChainStamp(transform());
}

bool Body::IsSleeping() const { return body_ && !body_->IsAwake(); }

Vec2 Body::velocity() const { return body_ ? ToVec2(body_->GetLinearVelocity()) : Vec2(0); }

void Body::SetVelocity(Vec2 v) {
  if (body_) body_->SetLinearVelocity(ToB2(v));
}

float Body::angularVelocityDegrees() const {
  return body_ ? body_->GetAngularVelocity() * kRadiansToDegrees : 0;
}

void Body::SetAngularVelocityDegrees(float degreesPerSecond) {
  if (body_) body_->SetAngularVelocity(degreesPerSecond / kRadiansToDegrees);
}

void Body::AddForce(Vec2 force, ForceMode mode) {
  if (!body_) return;
  if (mode == ForceMode::Force)
    body_->ApplyForceToCenter(ToB2(force), true);
  else
    body_->ApplyLinearImpulseToCenter(ToB2(force), true);
}

void Body::MovePosition(Vec2 target) {
  if (!body_) return;
  if (type_ == BodyType::Static) {
    SetPosition(target);
    return;
  }
  // Only the latest target counts: a second call before the step overwrites the first.
  hasMove_ = true;
  moveTarget_ = target;
  physics_->Queue(*this);
}

void Body::ApplyMass() {
  if (!body_ || type_ != BodyType::Dynamic) return;
  // Box2D derives mass from the fixtures' area; keep its centre and inertia shape, our mass.
  body_->ResetMassData();
  b2MassData data;
  body_->GetMassData(&data);
  const float areaMass = data.mass;
  if (areaMass > 0) {
    // Inertia grows linearly with mass: with an area mass of 2 and a set mass of 6 it is tripled.
    data.I *= mass_ / areaMass;
  } else {
    // Without area mass there is no ratio to scale by, and dividing would give infinity or NaN.
    data.center.SetZero();
    data.I = 0;
  }
  data.mass = mass_;
  body_->SetMassData(&data);
}

}  // namespace kw
