#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiQuery.h"

namespace kw {

class SceneObject;
class UiRect;
class World;

// Where an element of a screen canvas is. Its local space is in canvas units, y up, with the
// origin at the element's pivot; `toScreen` maps it to screen pixels (y down).
struct ElementPlace {
  glm::mat4 toScreen{1};
  Vec2 min{0}, max{0};  // the element's rectangle in its local space
  // The rectangle its children are laid out in: its own, or the safe area for a canvas.
  Vec2 childMin{0}, childMax{0};
  const Canvas* canvas = nullptr;
};

// The screen a canvas is laid out for: the interface system's screen size once it is known
// (the renderer tells it), else the canvas's reference resolution (headless).
Vec2 ScreenSizeFor(World& world, const Canvas& canvas);

// The top-most canvases of active objects, in drawing order: ascending sorting order, then
// hierarchy order.
std::vector<Canvas*> ScreenCanvases(World& world);
// The same into `out` (cleared first; its capacity is kept from one frame to the next).
void ScreenCanvases(World& world, std::vector<Canvas*>& out);

using ElementVisitor = void (*)(void* visitor, SceneObject&, const ElementPlace&);

// What the screen draws and hands pointers to, in that order: the screen canvases and the
// canvases below them that set overrideSorting, by ascending sorting order, then hierarchy order.
void ScreenLayers(World& world, std::vector<Canvas*>& out);
// Every active object of a layer with its place, as VisitCanvas, leaving out the canvases below
// it that are layers of their own (and what is below them).
template <class F>
void VisitLayer(World& world, Canvas& layer, F&& visit);
void VisitLayer(World& world, Canvas& layer, ElementVisitor call, void* visitor);

// Places an element of an active screen canvas (and the objects above it); nothing for an
// inactive object or one outside every canvas.
std::optional<ElementPlace> PlaceElement(World& world, SceneObject& element);

// Every active object of the canvas, with its place, in drawing order: a parent before its
// children, earlier siblings before later ones. The visitor must not change the hierarchy.
template <class F>
void VisitCanvas(World& world, Canvas& canvas, F&& visit);
void VisitCanvas(World& world, Canvas& canvas, ElementVisitor call, void* visitor);

// Lays the canvas out as VisitCanvas does, without working out where on the screen each
// element lands: what a frame needs when nobody looks at the places.
void LayOutCanvas(World& world, Canvas& canvas);

// What a canvas's layout read: the objects met (as World::structureVersion tells), the
// rectangle the screen gives it, and for each element (in hierarchy order) the rectangle it
// was laid out in and its rectangle settings and local position as the layout left them. An
// element none of that changed for needs no new layout; one that changed is laid out again
// with what is below it, from its parent's rectangle.
struct CanvasLayoutMemo {
  struct Bounds {
    Vec2 min{0}, max{0}, childMin{0}, childMax{0};
    bool operator==(const Bounds&) const = default;
  };
  // What the layout reads of an element's UiRect.
  struct RectSettings {
    Vec2 anchorMin{0}, anchorMax{0}, pivot{0}, anchoredPosition{0}, sizeDelta{0};
    bool ignoreSafeArea = false;
    bool operator==(const RectSettings&) const = default;
  };
  struct Element {
    SceneObject* object;
    const UiRect* rect;  // nullptr for a plain object
    Vec2 local;
    RectSettings settings;  // as the layout left them (none for a plain object)
    bool parentIsCanvas;
    Bounds parent;    // the parent's rectangles it was laid out in
    std::size_t end;  // the index past the elements below it
  };
  const Canvas* canvas = nullptr;
  std::uint64_t structure = 0;  // 0: nothing remembered
  Bounds root;
  std::vector<Element> elements;
};
// LayOutCanvas, for the elements whose layout `memo` shows could change since the last one.
void LayOutCanvas(World& world, Canvas& canvas, CanvasLayoutMemo& memo);

// Lays every screen canvas out again (after the screen changed): the elements whose anchors
// moved, and by how much, in their parent's canvas units.
std::vector<std::pair<Handle<UiRect>, Vec2>> RelayoutScreen(World& world);

// The screen-aligned bounds of the element's rectangle.
ScreenRect ScreenBounds(const ElementPlace& place);
// A screen point in the element's local space, and whether it falls inside its rectangle.
Vec2 ScreenToLocal(const ElementPlace& place, Vec2 screenPoint);
bool Contains(const ElementPlace& place, Vec2 screenPoint);

template <class F>
void VisitCanvas(World& world, Canvas& canvas, F&& visit) {
  using Visitor = std::remove_reference_t<F>;
  VisitCanvas(
      world, canvas,
      [](void* visitor, SceneObject& object, const ElementPlace& place) {
        (*static_cast<Visitor*>(visitor))(object, place);
      },
      const_cast<void*>(static_cast<const void*>(&visit)));
}

template <class F>
void VisitLayer(World& world, Canvas& layer, F&& visit) {
  using Visitor = std::remove_reference_t<F>;
  VisitLayer(
      world, layer,
      [](void* visitor, SceneObject& object, const ElementPlace& place) {
        (*static_cast<Visitor*>(visitor))(object, place);
      },
      const_cast<void*>(static_cast<const void*>(&visit)));
}

}  // namespace kw
