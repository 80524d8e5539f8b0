/*
 * Takes a weapon from the throw to a landing or a hit. Throw stores the thrower, the charge and
 * the velocity and raises _isFlying; from then on each FixedUpdate looks ahead along the coming
 * step and either strikes what it finds or flies on until the time is up. Trigger contacts lead to
 * the same HitEntity, and _isFlying keeps one throw from striking twice. StopFlying lowers that
 * flag and gives back the damping Throw took away.
 */
#include "game/Weapon/WeaponBasic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <optional>

#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "game/GameEntity.h"
#include "game/Package/PackageWeaponItem.h"
#include "game/Utilities/GameSound.h"

namespace {

constexpr float kMinFlightShare = 0.7f;  // of flyingTime, however weak the throw
constexpr int kMinLandingTilt = 20;
constexpr int kMaxLandingTilt = 29;
constexpr float kLandingTiltSeconds = 0.05f;
constexpr float kEpsilon = 0.00001f;
constexpr float kMaxTravelPerStep = 2;  // the physics engine moves no body farther in one step

kw::Vec2 Normalized(kw::Vec2 v) {
  const float length = glm::length(v);
  return length > kEpsilon ? v / length : kw::Vec2(0);
}

// Degrees from straight up to `d`, counter-clockwise positive (left, or straight up/down).
float AngleFromUp(kw::Vec2 d) {
  // Without this a zero direction would give acos(0), a tilt of 90 degrees.
  if (d == kw::Vec2(0)) return 0;
  // Rounding can push d.y just past 1, where acos gives NaN. A throw to the right, (1, 0), comes
  // out as -90.
  const float degrees = std::acos(std::clamp(d.y, -1.0f, 1.0f)) * kw::kRadiansToDegrees;
  return d.x <= 0 ? degrees : -degrees;
}

}  // namespace

void WeaponBasic::Start() {
  _rigidbody2D = gameObject().GetComponent<kw::Body>();
  if (_spriteRenderer && weaponItem) _spriteRenderer->SetSprite(weaponItem->imgPath);
}

void WeaponBasic::Throw(GameEntity& parent, kw::Vec2 direction, float chargingTime) {
  gameObject().SetActive(true);
  _parent = kw::Handle<GameEntity>(&parent);
  tableItem = weaponItem;
  transform().SetPosition(parent.transform().position());

  isCanPickUp = false;
  _mFlyingTime = 0;
  _chargingTime = chargingTime;
  _isFlying = true;

  // The body's damping would slow the flight within each step; it is back once landed.
  if (_rigidbody2D && _rigidbody2D->linearDamping() > 0) {
    // Saved only while above zero, so a second throw in mid-flight cannot replace the kept value
    // with the 0 set below.
    _groundDamping = _rigidbody2D->linearDamping();
    _rigidbody2D->SetLinearDamping(0);
  }

  const kw::Vec2 d = Normalized(direction);
  const float maxSpeed = weaponItem ? weaponItem->maxFlyingSpeed : 0;
  _initialVelocity = d * (maxSpeed * chargingTime);
  transform().SetEulerAngles(kw::Vec3(0, 0, AngleFromUp(d)));
  // The pitch falls from 1.15 without charge through 1.0 at half to 0.85 at full charge.
  PlaySound(world(), throwSound, 1, 1.15f - 0.3f * std::clamp(chargingTime, 0.0f, 1.0f));
}

void WeaponBasic::StopFlying() {
  // Read before the flag is cleared: stopping a weapon that is not flying must leave its damping
  // alone, since _groundDamping may hold nothing from a throw yet.
  const bool wasFlying = _isFlying;
  _isFlying = false;
  if (!_rigidbody2D) return;
  _rigidbody2D->SetVelocity(kw::Vec2(0));
  if (wasFlying) _rigidbody2D->SetLinearDamping(_groundDamping);
}

void WeaponBasic::FixedUpdate() {
  DroppedItemController::FixedUpdate();
  if (!_isFlying) return;

  const float dt = world().time().deltaTime;
  _mFlyingTime += dt;
  if (GameEntity* entity = SweepForEntity(_initialVelocity * dt)) {
    HitEntity(*entity);
    return;
  }
  // Set again on every step of the flight, so a velocity changed in between does not bend the
  // course.
  if (_rigidbody2D) _rigidbody2D->SetVelocity(_initialVelocity);

  const float flightTime = weaponItem ? weaponItem->flyingTime : 0;
  // With a flyingTime of 2 a charge of 0.3 still flies 2 * 0.7 = 1.4 seconds, a full charge 2.
  if (_mFlyingTime > flightTime * std::max(kMinFlightShare, _chargingTime)) Land();
}

void WeaponBasic::Land() {
  isCanPickUp = true;
  StopFlying();
  if (!OnHittingGround()) DestroyItem();
  const float tilt = static_cast<float>(world().random().Int(kMinLandingTilt, kMaxLandingTilt));
  // The tilt adds to the flight angle: a weapon thrown left at 90 degrees with a tilt of 25 ends
  // at 115, its tip below the horizontal.
  kw::DoLocalRotate(world().tweens(), transform(), kw::Vec3(0, 0, _initialVelocity.x < 0 ? tilt : -tilt),
                    kLandingTiltSeconds)
      .SetRelative();
}

void WeaponBasic::OnTriggerEnter(kw::Collider& other) {
  if (GameEntity* entity = EntityOf(other)) HitEntity(*entity);
}

GameEntity* WeaponBasic::EntityOf(const kw::Collider& collider) {
  // A trigger area (a detection range) is not the entity's body.
  if (collider.isTrigger()) return nullptr;
  // The collider may sit on a child of the object whose body it belongs to.
  return collider.bodyObject().GetComponent<GameEntity>();
}

void WeaponBasic::HitEntity(GameEntity& entity) {
  // The sweep and the trigger callback can both report one contact; only the first finds the
  // weapon still flying.
  if (!_isFlying || _parent.Refers(&entity)) return;
  PlaySoundAt(world(), hitSound, kw::Vec2(transform().position()));
  // Comes before the kind's reaction: StickInto makes the body kinematic without touching its
  // velocity, so that must be zero by then.
  StopFlying();
  if (!OnHittingEntity(entity)) DestroyItem();

  const kw::Vec3 d = entity.transform().position() - transform().position();
  const float length = glm::length(d);
  const kw::Vec2 direction = length > kEpsilon ? kw::Vec2(d / length) : kw::Vec2(0);
  entity.Hurt(_parent.get(), direction, weaponItem ? weaponItem->damage : 0);
}

GameEntity* WeaponBasic::SweepForEntity(kw::Vec2 step) {
  // At 150 units per second and a step of 0.02 seconds the way is 3 units, but the rays look only
  // 2 ahead, as far as the body can get.
  const float length = std::min(glm::length(step), kMaxTravelPerStep);
  if (length <= kEpsilon || !_rigidbody2D) return nullptr;

  // The thrower's own colliders hold the start of every ray; their layers are left out.
  std::uint32_t mask = ~0u;
  if (GameEntity* parent = _parent.get()) {
    // The mask works on whole layers: whatever shares a layer with the thrower is left out too and
    // reaches HitEntity only through OnTriggerEnter.
    mask &= ~(1u << parent->gameObject().layer());
    if (parent->rigidbody)
      for (const kw::Collider* c : parent->rigidbody->colliders()) mask &= ~(1u << c->gameObject().layer());
  }

  const kw::Vec2 direction = glm::normalize(step);
  const kw::Vec2 side(-direction.y, direction.x);
  const float radius = _collider2D ? _collider2D->radius() * transform().lossyScale().x : 0;
  // The transform, not the body: a throw has just moved the weapon, the body follows in this step.
  const kw::Vec2 origin(transform().position());
  const kw::PhysicsWorld& physics = kw::PhysicsWorld::Of(world());

  std::optional<kw::RaycastHit> nearest;
  GameEntity* hitEntity = nullptr;
  // One ray runs through the centre and one along each edge of the circle, so a target grazed by
  // the rim is found as well. The shortest distance wins; on a tie the earlier ray keeps its
  // entity.
  for (const float offset : {0.0f, radius, -radius}) {
    auto hit = physics.Raycast(origin + side * offset, direction, length, mask);
    if (!hit || (nearest && hit->distance >= nearest->distance)) continue;
    GameEntity* entity = EntityOf(*hit->collider);
    // A collider that stands for no entity does not end the flight, and neither does the thrower.
    if (!entity || _parent.Refers(entity)) continue;
    nearest = hit;
    hitEntity = entity;
  }
  if (hitEntity) _rigidbody2D->SetPosition(origin + direction * nearest->distance);
  return hitEntity;
}

bool WeaponBasic::StickInto(GameEntity& entity) {
  kw::Transform* weaponPool = entity.transform().Find("WeaponPool");
  if (!weaponPool) return false;
  transform().SetParent(weaponPool, true);
  if (_rigidbody2D) _rigidbody2D->SetBodyType(kw::BodyType::Kinematic);
  return true;
}
