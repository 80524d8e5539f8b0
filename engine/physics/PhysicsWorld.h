#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Body.h"
#include "engine/scene/System.h"
#include "engine/scene/Transform.h"

class b2World;
class b2Body;

namespace kw {

class Collider;
struct ColliderPiece;
class ContactBook;
class ProjectSettings;
class SceneObject;
class World;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec2 point{0};
  Vec2 normal{0};
  float distance = 0;
};

enum class TriggerQuery { Ignore, Include };

// A collider piece in world space, for drawing.
struct DebugShape {
  enum class Kind { Circle, Polygon } kind = Kind::Circle;
  Vec2 center{0};
  float radius = 0;
  std::array<Vec2, 8> corners{};
  int cornerCount = 0;
  bool isTrigger = false;
  BodyType bodyType = BodyType::Static;
  const Collider* collider = nullptr;
};

// Bits for the named layers (unknown names are left out).
std::uint32_t LayerMask(const ProjectSettings& settings, std::initializer_list<std::string_view> layers);

// The top-down physics world of one game world: Box2D without gravity; bodies at rest sleep.
// Each physics step: bodies moved by code are teleported, Box2D steps, bodies write their
// placement back to their transforms; then the contacts of the step are delivered. The
// transforms of bodies and colliders tell the world when they move, so a step looks only at
// what moved since the last one.
class PhysicsWorld : public System, private TransformWatcher {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  // The world's physics, added on first use.
  static PhysicsWorld& Of(World& world);

  void FixedStep(World& world) override;
  void AfterFixedStep(World& world) override;

  // Closest collider on a layer of `layerMask` along the segment; a collider that holds the
  // origin is hit at distance 0. Trigger areas are left out unless asked for.
  std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float length, std::uint32_t layerMask,
                                    TriggerQuery triggers = TriggerQuery::Ignore) const;
  void ForEachShape(const std::function<void(const DebugShape&)>& visit) const;

  std::size_t bodyCount() const { return bodies_.size(); }
  std::size_t colliderCount() const { return colliders_.size(); }

 private:
  friend class Body;
  friend class Collider;

  void AddBody(Body& body);
  void RemoveBody(Body& body);
  void ChangeBodyType(Body& body, BodyType type);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void RefreshOutline(Collider& collider);

  void Attach(Collider& collider);
  void Detach(Collider& collider);
  void Reattach(Collider& collider) {
    Detach(collider);
    Attach(collider);
  }
  void CreateFixtures(Collider& collider);
  void WakeAround(const Collider& collider);
  // A static body that the engine moves wakes what it left and what it reaches: Box2D looks
  // at no contact of a static body with a sleeping one. Call before and after the move.
  void WakeAroundStatic(const Body& body);
  void AdoptColliders(Body& body, SceneObject& object);
  void SyncFromTransforms(float dt);
  void SyncToTransforms();

  void TransformMoved(Transform& moved) override { moved_.push_back(&moved); }
  void LayerChanged(Transform& relayered) override { relayered_.push_back(&relayered); }
  bool Listed(const Collider& collider) const;
  bool HasPhysics(const SceneObject& object) const;
  void StopWatching(Transform& transform);
  void QueueMoved(bool withColliders);
  void Queue(Collider& collider);
  void Queue(Body& body);
  void SyncCollider(Collider& collider);
  void SyncBody(Body& body, float dt);

  World& world_;
  std::unique_ptr<ContactBook> contacts_;
  std::unique_ptr<b2World> b2_;
  std::vector<Body*> bodies_;
  std::vector<Collider*> colliders_;
  // Watched transforms that moved since they were last looked at (a transform at most once
  // per watch), and what they and layer changes bring to the next step.
  std::vector<Transform*> moved_;
  std::vector<Transform*> looking_;
  std::vector<Transform*> relayered_;  // objects whose layer changed since the last step
  std::vector<Collider*> colliderQueue_;
  std::vector<Body*> bodyQueue_;  // moved, or steered by MovePosition
  std::vector<Body*> stepping_;
  std::vector<Body*> steered_;         // their velocity goes back after the step
  std::vector<ColliderPiece> pieces_;  // a collider's shapes while its fixtures are made
};

}  // namespace kw
