#pragma once

#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Component.h"

namespace kw {

class NavigationSystem;

// [minX, minY, maxX, maxY], with max above min on both axes.
template <>
struct FieldCodec<NavRect> {
  static void Read(NavRect& value, const nlohmann::json& json, FieldReader& reader);
  static nlohmann::json Write(const NavRect& value) { return {value.min.x, value.min.y, value.max.x, value.max.y}; }
};

// The walkable area of a scene: rectangles on the plane, relative to this object's world
// position (rotation and scale are not applied). Overlapping rectangles join.
class NavMeshSurface : public Component {
 public:
  static void Reflect(TypeBuilder<NavMeshSurface>& t) { t.Field("rects", &NavMeshSurface::rects_); }

  const std::vector<NavRect>& rects() const { return rects_; }
  // Replaces the area; the mesh is built again at the start of the next frame.
  void SetRects(std::vector<NavRect> rects);
  // The rectangles in world coordinates.
  std::vector<NavRect> WorldRects() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<NavRect> rects_;
  NavigationSystem* system_ = nullptr;
};

}  // namespace kw
