/*
 * Works out where interface elements stand, from the canvas root downwards, since each rectangle
 * depends on its parent's. LayOutChild does the arithmetic for one element and writes the result
 * into its transform. The visiting functions add a matrix to the screen; LayOutCanvas does without
 * matrices and can skip what a memo shows to be unchanged. Each UiRect remembers where it was last
 * put, which is how a move made by other code is noticed.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/World.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace kw {

// Reaches what a UiRect keeps between layouts: the position last written (empty before the first
// layout), the anchors' base point at that time, and how far that point moved in the last layout.
struct UiLayoutAccess {
  static std::optional<Vec2>& placedLocal(UiRect& r) { return r.placedLocal_; }
  static Vec2& placedBase(UiRect& r) { return r.placedBase_; }
  static Vec2& movedBy(UiRect& r) { return r.movedBy_; }
};

namespace {

glm::mat4 RotateScale(const Transform& t) {
  return glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1), t.localScale());
}

// The origin is the middle of the screen with y up, hence the negative scale on y. On a 2000x1000
// screen at scale 2 the rectangle runs from -500 to 500 across; a left inset of 100 pixels moves
// only the children's edge, to (-1000 + 100) / 2 = -450.
ElementPlace PlaceCanvasRoot(World& world, const Canvas& canvas) {
  const Vec2 screen = ScreenSizeFor(world, canvas);
  SafeAreaInsets insets;
  float pixelsPerPoint = 1;
  if (const UiSystem* ui = world.GetSystem<UiSystem>()) {
    insets = ui->safeArea();
    pixelsPerPoint = ui->pixelsPerPoint();
  }
  const float scale = canvas.ScaleFactor(screen, insets, pixelsPerPoint);
  ElementPlace place;
  place.canvas = &canvas;
  place.toScreen = glm::scale(glm::translate(glm::mat4(1), Vec3(screen * 0.5f, 0)), Vec3(scale, -scale, 1));
  place.max = screen * 0.5f / scale;
  place.min = -place.max;
  place.childMin = Vec2(-screen.x * 0.5f + insets.left, -screen.y * 0.5f + insets.bottom) / scale;
  place.childMax = Vec2(screen.x * 0.5f - insets.right, screen.y * 0.5f - insets.top) / scale;
  // Insets larger than the screen would turn the rectangle inside out; this leaves it empty
  // instead.
  place.childMax = glm::max(place.childMin, place.childMax);
  return place;
}

// An element's rectangles in its local space (an ElementPlace without the matrix).
using Bounds = CanvasLayoutMemo::Bounds;

Bounds BoundsOf(const ElementPlace& place) { return {place.min, place.max, place.childMin, place.childMax}; }

// Lays the element out in its parent's rectangle: its rectangles, and where it stands in its
// parent's local space.
Vec2 LayOutChild(SceneObject& object, const Bounds& parent, bool parentIsCanvas, Bounds& place) {
  Transform& t = object.transform();
  UiRect* rect = object.GetComponent<UiRect>();
  if (!rect) {
    // A plain object inside a canvas keeps its parent's rectangle and moves by its transform.
    const Vec2 offset(t.localPosition());
    place.min = place.childMin = parent.childMin - offset;
    place.max = place.childMax = parent.childMax - offset;
    return offset;
  }
  // Only a direct child of the outermost canvas can reach past the safe area; deeper down the flag
  // has no effect.
  const bool whole = parentIsCanvas && rect->ignoreSafeArea;
  const Vec2 low = whole ? parent.min : parent.childMin;
  const Vec2 high = whole ? parent.max : parent.childMax;
  const Vec2 anchorLow = low + rect->anchorMin * (high - low);
  const Vec2 anchorHigh = low + rect->anchorMax * (high - low);
  // sizeDelta is added to the span between the anchors: anchors 0 and 1 in a parent 400 wide with
  // -40 give 360. The base lies at the pivot's share of that span.
  const Vec2 size = anchorHigh - anchorLow + rect->sizeDelta;
  const Vec2 base = anchorLow + (anchorHigh - anchorLow) * rect->pivot;

  // Code that moved the transform since the last layout moved the element (from where the
  // anchors stood then: a resize in between moves it along with them).
  std::optional<Vec2>& placed = UiLayoutAccess::placedLocal(*rect);
  Vec2& placedBase = UiLayoutAccess::placedBase(*rect);
  const Vec3 local = t.localPosition();
  // Put at 120 from a base of 100 and then moved to 150, the element gets an anchored position of
  // 50; if the base is now 200, it ends at 250.
  if (placed && Vec2(local) != *placed) rect->anchoredPosition = Vec2(local) - placedBase;
  // Has to read placedBase before it is overwritten below. Laying out again in the same parent
  // makes this zero, so the shift must be taken right after the layout.
  UiLayoutAccess::movedBy(*rect) = placed ? base - placedBase : Vec2(0);
  const Vec2 position = base + rect->anchoredPosition;
  if (Vec2(local) != position) t.SetLocalPosition(Vec3(position, local.z));
  placed = position;
  placedBase = base;

  // Local coordinates start at the pivot: 360 wide with a pivot of 0.25 runs from -90 to 270.
  place.min = place.childMin = -size * rect->pivot;
  place.max = place.childMax = size * (Vec2(1) - rect->pivot);
  return position;
}

ElementPlace PlaceChild(SceneObject& object, const ElementPlace& parent, bool parentIsCanvas) {
  Bounds bounds;
  const Vec2 position = LayOutChild(object, BoundsOf(parent), parentIsCanvas, bounds);
  const Transform& t = object.transform();
  ElementPlace place;
  place.canvas = parent.canvas;
  place.min = bounds.min;
  place.max = bounds.max;
  place.childMin = bounds.childMin;
  place.childMax = bounds.childMax;
  // Rotation and scale are applied about the element's own origin, so it turns and grows around
  // its pivot and takes its children along.
  place.toScreen = parent.toScreen * glm::translate(glm::mat4(1), Vec3(position, 0)) * RotateScale(t);
  return place;
}

// The outermost canvas above (or on) the object.
SceneObject* CanvasRootOf(SceneObject& object) {
  SceneObject* root = nullptr;
  // Goes on to the top after a canvas is found, so the last one noted is the outermost.
  for (SceneObject* o = &object; o; o = o->parentObject())
    if (o->GetComponent<Canvas>()) root = o;
  return root;
}

// Parents come before their children. An inactive or destroyed child is left out with all below
// it; a nested canvas is entered even if it sorts by itself, unlike in VisitLayerBelow.
void VisitBelow(SceneObject& object, const ElementPlace& place, bool isCanvas, ElementVisitor visit,
                void* visitor) {
  const Transform& t = object.transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    SceneObject& child = t.GetChild(i)->gameObject();
    if (!child.activeInHierarchy() || child.destroyed()) continue;
    const ElementPlace childPlace = PlaceChild(child, place, isCanvas);
    visit(visitor, child, childPlace);
    VisitBelow(child, childPlace, false, visit, visitor);
  }
}

// A canvas below another that draws at its own sorting order.
bool IsOwnLayer(const SceneObject& object, bool isRoot) {
  if (isRoot) return false;
  const Canvas* canvas = object.GetComponent<Canvas>();
  return canvas && canvas->enabled() && canvas->overrideSorting;
}

// Stops at canvases that are layers of their own: ScreenLayers lists those separately, and
// entering them here would draw them twice.
void VisitLayerBelow(SceneObject& object, const ElementPlace& place, bool isCanvas, ElementVisitor visit,
                     void* visitor) {
  const Transform& t = object.transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    SceneObject& child = t.GetChild(i)->gameObject();
    if (!child.activeInHierarchy() || child.destroyed() || IsOwnLayer(child, false)) continue;
    const ElementPlace childPlace = PlaceChild(child, place, isCanvas);
    visit(visitor, child, childPlace);
    VisitLayerBelow(child, childPlace, false, visit, visitor);
  }
}

// Holds the UiRect settings LayOutChild reads. A new setting that affects the layout has to be
// added here, or the memo takes a changed element for unchanged.
CanvasLayoutMemo::RectSettings SettingsOf(const UiRect* rect) {
  if (!rect) return {};
  return {rect->anchorMin,        rect->anchorMax, rect->pivot,
          rect->anchoredPosition, rect->sizeDelta, rect->ignoreSafeArea};
}

// Comparing the position also catches code that moved the transform. Rotation and scale are not
// compared, as the bounds do not depend on them.
bool Unchanged(const CanvasLayoutMemo::Element& e) {
  return Vec2(e.object->transform().localPosition()) == e.local &&
         (!e.rect || SettingsOf(e.rect) == e.settings);
}

// Where a layout notes what it read: appended to the memo, or over the entries from `next` on
// (the same elements laid out again).
struct Notes {
  CanvasLayoutMemo* memo = nullptr;
  std::size_t next = 0;
  bool appending = true;
};

void LayOutBelow(SceneObject& object, const Bounds& place, bool isCanvas, Notes& notes);

// Lays out the element in its parent's rectangle and what is below it.
void LayOutElement(SceneObject& object, const Bounds& parent, bool parentIsCanvas, Notes& notes) {
  Bounds place;
  LayOutChild(object, parent, parentIsCanvas, place);
  CanvasLayoutMemo* memo = notes.memo;
  if (!memo) return LayOutBelow(object, place, false, notes);
  const UiRect* rect = object.GetComponent<UiRect>();
  // Taken after LayOutChild, which may have rewritten the position and the anchored position;
  // earlier values would look like a change next time.
  const CanvasLayoutMemo::Element e{
      &object, rect, Vec2(object.transform().localPosition()), SettingsOf(rect), parentIsCanvas, parent, 0};
  // The entry's place is taken before the children's, so a subtree is one unbroken run: an element
  // at 3 with two childless children has them at 4 and 5 and its end at 6.
  std::size_t index = notes.next++;
  if (notes.appending) {
    memo->elements.push_back(e);
  } else if (index < memo->elements.size() && memo->elements[index].object == &object) {
    memo->elements[index] = e;
  } else {
    // Not the elements the memo holds (cannot happen while the structure is the same): the next
    // layout starts afresh.
    memo->structure = 0;
    notes.memo = nullptr;
    return LayOutBelow(object, place, false, notes);
  }
  LayOutBelow(object, place, false, notes);
  if (notes.memo) memo->elements[index].end = notes.next;
}

// Lays out what is below the object, as VisitBelow places it, without the matrices.
void LayOutBelow(SceneObject& object, const Bounds& place, bool isCanvas, Notes& notes) {
  const Transform& t = object.transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    SceneObject& child = t.GetChild(i)->gameObject();
    if (!child.activeInHierarchy() || child.destroyed()) continue;
    LayOutElement(child, place, isCanvas, notes);
  }
}

}  // namespace

void LayOutCanvas(World& world, Canvas& canvas) {
  SceneObject& root = canvas.gameObject();
  if (!root.activeInHierarchy()) return;
  Notes none;
  LayOutBelow(root, BoundsOf(PlaceCanvasRoot(world, canvas)), true, none);
}

void LayOutCanvas(World& world, Canvas& canvas, CanvasLayoutMemo& memo) {
  SceneObject& root = canvas.gameObject();
  if (!root.activeInHierarchy()) return;
  const Bounds place = BoundsOf(PlaceCanvasRoot(world, canvas));
  // The structure is compared first: while it is the same, every element remembered is alive.
  if (memo.canvas == &canvas && memo.structure == world.structureVersion() && memo.root == place) {
    for (std::size_t i = 0; i < memo.elements.size() && memo.structure != 0;) {
      // An unchanged entry needs nothing: a change above it would have laid out that whole subtree
      // again and moved i past its last entry.
      if (Unchanged(memo.elements[i])) {
        ++i;
        continue;
      }
      const CanvasLayoutMemo::Element changed = memo.elements[i];  // its entry is written anew
      Notes again{&memo, i, false};
      LayOutElement(*changed.object, changed.parent, changed.parentIsCanvas, again);
      i = again.next;
    }
    // A replay that met other elements has set the structure to 0 and goes on to the full layout
    // below.
    if (memo.structure != 0) return;
  }
  memo.canvas = &canvas;
  // Read before laying out: anything that changed the structure meanwhile is seen next time.
  memo.structure = world.structureVersion();
  memo.root = place;
  memo.elements.clear();
  Notes notes{&memo};
  LayOutBelow(root, place, true, notes);
}

Vec2 ScreenSizeFor(World& world, const Canvas& canvas) {
  if (const UiSystem* ui = world.GetSystem<UiSystem>())
    if (ui->screenSize()) return *ui->screenSize();
  return canvas.referenceResolution;
}

std::vector<Canvas*> ScreenCanvases(World& world) {
  std::vector<Canvas*> out;
  ScreenCanvases(world, out);
  return out;
}

// Lists the enabled outermost canvases. If an object has several, only the one GetComponent
// returns counts, so its elements are not visited twice.
void ScreenCanvases(World& world, std::vector<Canvas*>& out) {
  out.clear();
  world.ForEachObjectOfType<Canvas>([&](Canvas& canvas) {
    if (canvas.enabled() && CanvasRootOf(canvas.gameObject()) == &canvas.gameObject() &&
        canvas.gameObject().GetComponent<Canvas>() == &canvas)
      out.push_back(&canvas);
  });
  // An insertion sort: stable, in place, and the canvases are few.
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
      std::swap(out[j], out[j - 1]);
}

// Adds nested canvases that sort by themselves, provided the outermost canvas is enabled. With
// outer canvases at 0 and 5 and a nested one at 3 the order is 0, 3, 5; equal orders stay as the
// world listed them.
void ScreenLayers(World& world, std::vector<Canvas*>& out) {
  out.clear();
  world.ForEachObjectOfType<Canvas>([&](Canvas& canvas) {
    SceneObject& object = canvas.gameObject();
    if (!canvas.enabled() || object.GetComponent<Canvas>() != &canvas) return;
    SceneObject* root = CanvasRootOf(object);
    if (root == &object || (IsOwnLayer(object, false) && root->GetComponent<Canvas>()->enabled()))
      out.push_back(&canvas);
  });
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
      std::swap(out[j], out[j - 1]);
}

void VisitLayer(World& world, Canvas& layer, ElementVisitor visit, void* visitor) {
  SceneObject& object = layer.gameObject();
  if (!object.activeInHierarchy()) return;
  const bool isRoot = CanvasRootOf(object) == &object;
  const std::optional<ElementPlace> place =
      isRoot ? std::optional<ElementPlace>(PlaceCanvasRoot(world, layer)) : PlaceElement(world, object);
  if (!place) return;
  visit(visitor, object, *place);
  VisitLayerBelow(object, *place, isRoot, visit, visitor);
}

std::optional<ElementPlace> PlaceElement(World& world, SceneObject& element) {
  if (!element.activeInHierarchy() || element.destroyed()) return std::nullopt;
  SceneObject* root = CanvasRootOf(element);
  if (!root) return std::nullopt;
  Canvas* canvas = root->GetComponent<Canvas>();
  if (!canvas->enabled()) return std::nullopt;
  // Collected from the element upwards, then laid out in reverse, because each step needs its
  // parent's rectangle. For the canvas itself the chain is empty.
  std::vector<SceneObject*> chain;
  for (SceneObject* o = &element; o != root; o = o->parentObject()) chain.push_back(o);
  ElementPlace place = PlaceCanvasRoot(world, *canvas);
  bool parentIsCanvas = true;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    place = PlaceChild(**it, place, parentIsCanvas);
    parentIsCanvas = false;
  }
  return place;
}

std::vector<std::pair<Handle<UiRect>, Vec2>> RelayoutScreen(World& world) {
  std::vector<std::pair<Handle<UiRect>, Vec2>> moved;
  for (Canvas* canvas : ScreenCanvases(world))
    VisitCanvas(world, *canvas, [&](SceneObject& object, const ElementPlace&) {
      object.ForEachComponent<UiRect>([&](UiRect& rect) {
        if (const Vec2 by = UiLayoutAccess::movedBy(rect); by != Vec2(0)) moved.emplace_back(&rect, by);
      });
    });
  return moved;
}

void VisitCanvas(World& world, Canvas& canvas, ElementVisitor visit, void* visitor) {
  SceneObject& root = canvas.gameObject();
  if (!root.activeInHierarchy()) return;
  const ElementPlace place = PlaceCanvasRoot(world, canvas);
  visit(visitor, root, place);
  VisitBelow(root, place, true, visit, visitor);
}

ScreenRect ScreenBounds(const ElementPlace& place) {
  // Starts inside out so that the first corner replaces both ends. A rotated element can have its
  // extremes at any corner, so all four are taken.
  ScreenRect r{Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest())};
  for (const Vec2 corner : {place.min, Vec2(place.max.x, place.min.y), place.max, Vec2(place.min.x, place.max.y)}) {
    const Vec2 p(place.toScreen * glm::vec4(corner, 0, 1));
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

// The matrix must have an inverse; Contains checks that before it calls this.
Vec2 ScreenToLocal(const ElementPlace& place, Vec2 screenPoint) {
  return Vec2(glm::inverse(place.toScreen) * glm::vec4(screenPoint, 0, 1));
}

// Tests in local space, so a rotated element needs no special case. Points on the edge count as
// inside.
bool Contains(const ElementPlace& place, Vec2 screenPoint) {
  if (place.max.x <= place.min.x || place.max.y <= place.min.y) return false;
  if (std::abs(glm::determinant(place.toScreen)) < 1e-12f) return false;  // scaled flat
  const Vec2 p = ScreenToLocal(place, screenPoint);
  return p.x >= place.min.x && p.x <= place.max.x && p.y >= place.min.y && p.y <= place.max.y;
}

}  // namespace kw
