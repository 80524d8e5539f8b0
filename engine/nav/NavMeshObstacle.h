#pragma once

#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Component.h"

namespace kw {

class NavigationSystem;

// A static obstacle cut out of the walkable area at its object's position (plus `center`):
// a circle of `radius`, or an axis-aligned box of `size`. Read when the mesh is built;
// moving the object later does not move the hole (disable and enable it to rebuild).
class NavMeshObstacle : public Component {
 public:
  enum class Shape { Circle, Box };

  static void Reflect(TypeBuilder<NavMeshObstacle>& t) {
    t.Enum("shape", &NavMeshObstacle::shape, {{"Circle", Shape::Circle}, {"Box", Shape::Box}})
        .Field("center", &NavMeshObstacle::center)
        .Field("radius", &NavMeshObstacle::radius)
        .Field("size", &NavMeshObstacle::size);
  }

  Shape shape = Shape::Circle;
  Vec2 center{0};
  float radius = 0.5f;
  Vec2 size{1, 1};

  // The world centre of the obstacle.
  Vec2 WorldCenter() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  NavigationSystem* system_ = nullptr;
};

}  // namespace kw
