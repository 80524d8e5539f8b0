#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;

namespace kw {

class Collider;
class PhysicsWorld;
template <class T>
class TypeBuilder;

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode {
  Force,    // continuous: acts over the next physics step (dv = F * dt / m)
  Impulse,  // at once (dv = J / m)
};

// A rigid body. The colliders on its object and on children without a body of their own
// belong to it. The body lives in the physics world while the component is active and
// enabled; a body that is enabled again starts at rest where its transform stands.
class Body : public Component {
 public:
  static void Reflect(TypeBuilder<Body>& t);

  BodyType bodyType() const { return type_; }
  void SetBodyType(BodyType type);
  float mass() const { return mass_; }
  void SetMass(float mass);
  float linearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping);
  float angularDamping() const { return angularDamping_; }
  void SetAngularDamping(float damping);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  // On by default: contacts never spin the object; its transform's rotation is left alone.
  bool fixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool fixed);
  // Continuous collision against moving bodies too (small fast bodies such as thrown weapons).
  bool isBullet() const { return bullet_; }
  void SetBullet(bool bullet);

  // World placement of the body (the transform's x and y while not simulated).
  Vec2 position() const;
  float rotationDegrees() const;
  // Teleports the body and its transform.
  void SetPosition(Vec2 position);
  Vec2 velocity() const;
  void SetVelocity(Vec2 velocity);
  float angularVelocityDegrees() const;
  void SetAngularVelocityDegrees(float degreesPerSecond);
  void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
  // Reaches `target` by the end of the next physics step (static bodies are teleported).
  void MovePosition(Vec2 target);

  bool simulated() const { return body_ != nullptr; }
  // A body that has rested a while sleeps: Box2D leaves it out of its steps until something
  // moves it or touches it. Its contacts go on being told.
  bool IsSleeping() const;
  const std::vector<Collider*>& colliders() const { return colliders_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;

  void ApplyMass();

  BodyType type_ = BodyType::Dynamic;
  float mass_ = 1;
  float linearDamping_ = 0;
  float angularDamping_ = 0.05f;
  float gravityScale_ = 0;
  bool fixedRotation_ = true;
  bool bullet_ = false;

  PhysicsWorld* physics_ = nullptr;
  b2Body* body_ = nullptr;
  std::vector<Collider*> colliders_;
  std::size_t slot_ = 0;            // index in the physics world's body list
  std::uint64_t writtenStamp_ = 0;  // placement stamp of the transform as last synced
  Vec2 writtenPosition_{0};
  bool hasMove_ = false;
  bool queued_ = false;  // in the physics world's queue for the next step
  Vec2 moveTarget_{0};
  Vec2 velocityBeforeMove_{0};
};

}  // namespace kw
