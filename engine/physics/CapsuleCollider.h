#pragma once

#include "engine/physics/Collider.h"

namespace kw {

// A box with round ends: `size` is the full width and height; the ends are round along
// `direction`. A capsule no longer than it is wide is a circle.
class CapsuleCollider : public Collider {
 public:
  enum class Direction { Vertical, Horizontal };

  static void Reflect(TypeBuilder<CapsuleCollider>& t);

  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);
  Direction direction() const { return direction_; }
  void SetDirection(Direction direction);

 protected:
  void Describe(std::vector<ColliderPiece>& pieces) const override;

 private:
  Vec2 size_{0.5f, 1.0f};
  Direction direction_ = Direction::Vertical;
};

}  // namespace kw
