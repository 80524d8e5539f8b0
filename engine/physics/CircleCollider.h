/*
 * A circle collider that keeps its radius as given, so the getter can return a value below the
 * outline's minimum.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace kw {

class CircleCollider : public Collider {
 public:
  static void Reflect(TypeBuilder<CircleCollider>& t);

  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  void Describe(std::vector<ColliderPiece>& pieces) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace kw
