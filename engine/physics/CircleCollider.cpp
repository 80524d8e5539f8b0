/*
 * Describes a circle outline as one piece at the offset and reports radius changes through
 * OutlineChanged.
 */
#include "engine/physics/CircleCollider.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"

namespace kw {

void CircleCollider::Reflect(TypeBuilder<CircleCollider>& t) {
  Collider::Reflect(t);
  t.Field("radius", &CircleCollider::radius_);
}

void CircleCollider::SetRadius(float radius) {
  radius_ = radius;
  OutlineChanged();
}

void CircleCollider::Describe(std::vector<ColliderPiece>& pieces) const {
  // A zero or negative radius is described as 0.001.
  pieces.push_back({.kind = ColliderPiece::Kind::Circle, .center = offset_, .radius = std::max(radius_, 0.001f)});
}

}  // namespace kw
