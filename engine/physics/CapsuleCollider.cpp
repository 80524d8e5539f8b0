/*
 * Builds a capsule outline from two end circles and a box between them, or from one circle when
 * the shape is too short for that. Both setters report through OutlineChanged, which copes with
 * the number of pieces changing.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"

namespace kw {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  Collider::Reflect(t);
  t.Field("size", &CapsuleCollider::size_)
      .Enum("direction", &CapsuleCollider::direction_,
            {{"Vertical", Direction::Vertical}, {"Horizontal", Direction::Horizontal}});
}

void CapsuleCollider::SetSize(Vec2 size) {
  size_ = size;
  OutlineChanged();
}

void CapsuleCollider::SetDirection(Direction direction) {
  direction_ = direction;
  OutlineChanged();
}

void CapsuleCollider::Describe(std::vector<ColliderPiece>& pieces) const {
  constexpr float kMin = 0.001f;
  const bool vertical = direction_ == Direction::Vertical;
  // Along: the axis with the round ends; across: the other one.
  const float across = std::max(vertical ? size_.x : size_.y, 2 * kMin);
  const float along = std::max(vertical ? size_.y : size_.x, kMin);
  const float radius = across / 2;
  // The default size of 0.5 by 1.0 gives radius 0.25 and half 0.25, so the end circles are centred
  // a quarter above and below the middle.
  const float half = along / 2 - radius;  // distance from the centre to each end's centre
  using Kind = ColliderPiece::Kind;
  if (half <= kMin) {
    // Here along / 2 exceeds the radius by at most kMin; the larger one covers the full length.
    pieces.push_back({.kind = Kind::Circle, .center = offset_, .radius = std::max(radius, along / 2)});
    return;
  }
  const Vec2 axis = vertical ? Vec2(0, 1) : Vec2(1, 0);
  pieces.push_back({.kind = Kind::Circle, .center = offset_ + axis * half, .radius = radius});
  pieces.push_back({.kind = Kind::Circle, .center = offset_ - axis * half, .radius = radius});
  pieces.push_back({.kind = Kind::Box,
                    .center = offset_,
                    .halfExtents = vertical ? Vec2(radius, half) : Vec2(half, radius)});
}

}  // namespace kw
