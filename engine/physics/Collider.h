#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;

namespace kw {

class Behaviour;
class Body;
struct ContactHearers;
class PhysicsWorld;
class SceneObject;
template <class T>
class TypeBuilder;

// A piece of a collider's outline in the collider object's own frame (before its scale).
struct ColliderPiece {
  enum class Kind { Circle, Box } kind = Kind::Circle;
  Vec2 center{0};
  float radius = 0;     // circles
  Vec2 halfExtents{0};  // boxes
};

// A solid outline or a trigger area. It belongs to the nearest simulated Body on its object
// or above it; a collider with no body above it stands still on a static body of its own.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  template <class T>
  static void Reflect(TypeBuilder<T>& t);

  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  // The body this collider belongs to; nullptr while it has none (a static stand-in).
  Body* attachedBody() const { return body_; }
  // The object whose behaviours hear this collider's contacts besides its own.
  SceneObject& bodyObject() const;
  bool inSimulation() const { return !fixtures_.empty(); }
  std::uint32_t id() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The outline in the object's frame; offset already applied.
  virtual void Describe(std::vector<ColliderPiece>& pieces) const = 0;
  // Call after changing the outline.
  void OutlineChanged();

  Vec2 offset_{0};
  bool isTrigger_ = false;

 private:
  friend class PhysicsWorld;
  friend class Body;
  friend class ContactBook;

  std::uint32_t id_;
  PhysicsWorld* physics_ = nullptr;
  Body* body_ = nullptr;
  b2Body* carrier_ = nullptr;  // the body's b2Body, or the own static one
  bool ownCarrier_ = false;
  std::vector<b2Fixture*> fixtures_;
  std::size_t slot_ = 0;              // index in the physics world's collider list
  std::uint64_t placementStamp_ = 0;  // own static carrier: the transform chain; else relative
  const void* parentAtAttach_ = nullptr;
  int layer_ = 0;
  bool queued_ = false;
  // The behaviours that hear this collider's contacts, kept until a component is added to its
  // object or to its body's object (see ContactBook).
  std::shared_ptr<ContactHearers> hearers_;
  const SceneObject* hearersBody_ = nullptr;
  std::uint64_t hearersStamp_ = 0;
  // When the contact book last found it live with its hearers current (ContactBook::Settled).
  std::uint64_t settledStructure_ = ~std::uint64_t{0};
  std::uint64_t settledForgets_ = ~std::uint64_t{0};
};

template <class T>
void Collider::Reflect(TypeBuilder<T>& t) {
  t.Field("offset", &Collider::offset_).Field("isTrigger", &Collider::isTrigger_);
}

}  // namespace kw
