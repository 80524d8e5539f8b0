#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/System.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace kw {

class SceneObject;
class World;

// Routes pointers to the interface at the start of every frame, right after input. A pointer
// that goes down on a raycast target (the top-most one: the canvas with the highest sorting
// order, then the latest in hierarchy order) is captured, so the world ignores it, and its
// element hears OnPointerDown; every following frame joysticks and sliders under it follow it;
// when it goes up the same element hears OnPointerUp, and OnPointerClick when the pointer is
// still over it. Every pointer is routed on its own, so several fingers hold several elements.
class UiSystem final : public System {
 public:
  // The world's interface system, added on first use (after the input system).
  static UiSystem& Of(World& world);

  // The screen the canvases are laid out for, in pixels: the app sets it (the window's size,
  // or a headless run's --window) before the first scene is built, the window keeps it.
  // Until it is set each canvas uses its reference resolution. When the size or the safe area
  // changes, the next frame starts by laying the canvases out again: anchored elements move
  // with their anchors, and the behaviours of each element that moved hear OnLayoutMoved.
  void SetScreenSize(Vec2 size);
  const std::optional<Vec2>& screenSize() const { return screenSize_; }
  void SetSafeArea(SafeAreaInsets insets);
  const SafeAreaInsets& safeArea() const { return safeArea_; }
  // Screen pixels per screen point (the window's content scale; 1 until told), which a
  // canvas's minPointsPerUnit counts in.
  void SetPixelsPerPoint(float pixels);
  float pixelsPerPoint() const { return pixelsPerPoint_; }

  // A line the player must see whatever the scene shows (that the saved game could not be
  // read, say): drawn across the top of the screen, above every canvas, for `seconds` of real
  // time.
  void SetNotice(std::string text, float seconds) {
    notice_ = std::move(text);
    noticeLeft_ = seconds;
  }
  const std::string& notice() const { return notice_; }

  // The raycast target that a pointer at `screenPoint` would hit, if any.
  SceneObject* RaycastTargetAt(World& world, Vec2 screenPoint);
  // The element a pointer is holding (the one that heard its OnPointerDown), if any.
  SceneObject* PressedElement(int pointerId) const;

  void BeginFrame(World& world) override;
  // Lays out every screen canvas at the end of each frame, drawn or not, so where an element
  // is never depends on whether the frame was drawn.
  void EndFrame(World& world) override;

 private:
  struct Press {
    int pointerId;
    Vec2 pressPosition;
    Handle<SceneObject> element;
    Handle<SceneObject> hit;
  };

  void PointerWentDown(World& world, int id, Vec2 position);
  void PointerWentUp(World& world, Press press, Vec2 position);
  void Drag(Press& press, Vec2 position);

  std::optional<Vec2> screenSize_;
  SafeAreaInsets safeArea_;
  float pixelsPerPoint_ = 1;
  std::string notice_;
  float noticeLeft_ = 0;
  bool relayout_ = false;
  std::vector<Press> presses_;
  std::vector<Canvas*> canvases_;          // kept for the frame's layout, so it allocates nothing
  std::vector<CanvasLayoutMemo> layouts_;  // what each of them was laid out from last
};

}  // namespace kw
