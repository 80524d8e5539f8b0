#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Component.h"

namespace kw {

// A strip of straight segments through `points` (world space, or the object's local space
// when useWorldSpace is false), `width` world units wide, not lit. On the "UI" sorting layer it
// draws over the world.
class LineRenderer : public Component {
 public:
  static void Reflect(TypeBuilder<LineRenderer>& t);

  std::vector<Vec3> points;
  float width = 0.05f;
  Color color{1};
  bool useWorldSpace = true;

  const std::string& sortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(std::string name) { sortingLayer_ = std::move(name); }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

 private:
  std::string sortingLayer_ = "Default";
  int sortingOrder_ = 0;
};

}  // namespace kw
