#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/text/TextStyle.h"

namespace kw {

// Text drawn in the world at its object's transform: the anchor of the text box (given by
// the alignment) sits on the object. Sizes are in world units; not lit.
class TextLabel : public Component {
 public:
  static void Reflect(TypeBuilder<TextLabel>& t);

  std::string text;  // UTF-8, rich-text tags allowed
  float fontSize = 0.5f;
  Color color{1};
  float wrapWidth = 0;  // 0: no wrapping
  HorizontalAlign horizontal = HorizontalAlign::Center;
  VerticalAlign vertical = VerticalAlign::Middle;

  const std::string& sortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(std::string name) { sortingLayer_ = std::move(name); }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

 private:
  std::string sortingLayer_ = "Default";
  int sortingOrder_ = 0;
};

}  // namespace kw
