#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace kw {

template <class T>
class TypeBuilder;

// Where an interface element sits in its parent's rectangle, in canvas units with y up.
// The anchors are fractions of the parent's rectangle (0, 0 its bottom-left corner, 1, 1 its
// top-right); equal anchors pin the element to a point, spread ones stretch it. The pivot is
// the point of the element (fractions of its own size) placed at the anchors' reference point
// plus anchoredPosition; sizeDelta is the size beyond the anchors' span (the size itself when
// the anchors meet). The top-level elements of a canvas are laid out in its safe area.
//
// The object's transform follows: its local position is kept at the pivot's place relative to
// the parent's pivot, so moving or tweening the transform moves the element (anchoredPosition
// follows it); its local scale and rotation turn and scale the element about its pivot.
class UiRect : public Component {
 public:
  static void Reflect(TypeBuilder<UiRect>& t);

  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0};
  Vec2 sizeDelta{100};
  // For a top-level element: laid out in the whole screen, not the safe area (backgrounds).
  bool ignoreSafeArea = false;

  void OnEnable() override;

 private:
  friend struct UiLayoutAccess;
  std::optional<Vec2> placedLocal_;  // the local position the layout wrote last
  Vec2 placedBase_{0};               // where its anchors put its pivot then
  Vec2 movedBy_{0};                  // how far the last layout moved that point
};

}  // namespace kw
