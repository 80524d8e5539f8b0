#pragma once

#include "engine/physics/Collider.h"

namespace kw {

// An axis-aligned box of full width and height `size` (turned with its object), e.g. a wall.
class BoxCollider : public Collider {
 public:
  static void Reflect(TypeBuilder<BoxCollider>& t);

  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

 protected:
  void Describe(std::vector<ColliderPiece>& pieces) const override;

 private:
  Vec2 size_{1, 1};
};

}  // namespace kw
