/*
 * Describes a box outline as one piece and reports size changes through OutlineChanged.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

#include "engine/data/ComponentRegistry.h"

namespace kw {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  Collider::Reflect(t);
  t.Field("size", &BoxCollider::size_);
}

void BoxCollider::SetSize(Vec2 size) {
  size_ = size;
  OutlineChanged();
}

void BoxCollider::Describe(std::vector<ColliderPiece>& pieces) const {
  // The floor keeps a flat box valid: size (0, 2) gives half extents (0.001, 1).
  pieces.push_back({.kind = ColliderPiece::Kind::Box,
                    .center = offset_,
                    .halfExtents = glm::max(size_ / 2.0f, Vec2(0.001f))});
}

}  // namespace kw
