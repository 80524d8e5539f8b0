/*
 * Turns the input system's pointers into press, drag, release and click calls on behaviours, and
 * keeps the canvases laid out. BeginFrame first applies a pending relayout, so that hit tests see
 * the new places, then matches each pointer by id with presses_, the list of what is being held.
 * The setters only store values and raise relayout_; the work waits for the next BeginFrame.
 * Handlers can change the scene while they run, so objects are held through handles and tested
 * again before each call.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace kw {

namespace {

// Checks only that the component is enabled; inactive objects never get here, since VisitLayer
// visits active ones.
bool IsRaycastTarget(const SceneObject& object) {
  bool target = false;
  object.ForEachComponent<Image>(
      [&](const Image& image) { target = target || (image.enabled() && image.raycastTarget()); });
  object.ForEachComponent<UiText>(
      [&](const UiText& text) { target = target || (text.enabled() && text.raycastTarget); });
  return target;
}

// The object that hears a pointer on `hit`: the hit itself or its nearest parent with an
// active behaviour (a button's child image passes its pointer to the button).
SceneObject* ReceiverOf(SceneObject& hit) {
  for (SceneObject* o = &hit; o; o = o->parentObject()) {
    bool receives = false;
    o->ForEachComponent<Behaviour>(
        [&](const Behaviour& b) { receives = receives || b.isActiveAndEnabled(); });
    if (receives) return o;
  }
  // With no active behaviour up the chain the hit itself is returned, so a plain image still holds
  // the press and keeps the pointer captured.
  return &hit;
}

// Calls `step` on the active, enabled behaviours of the element; the list is taken first, so
// handlers may add, remove or deactivate anything.
template <class Step>
void Deliver(SceneObject* element, Step step) {
  if (!element || element->destroyed()) return;
  std::vector<Handle<Behaviour>> receivers;
  element->ForEachComponent<Behaviour>([&](Behaviour& b) { receivers.emplace_back(&b); });
  for (const Handle<Behaviour>& b : receivers)
    if (b && b->isActiveAndEnabled()) step(*b);
}

}  // namespace

void UiSystem::EndFrame(World& world) {
  ScreenCanvases(world, canvases_);
  // Memos pair with canvases by index and the list only grows: going from three canvases to two
  // leaves the third memo unused.
  if (layouts_.size() < canvases_.size()) layouts_.resize(canvases_.size());
  for (std::size_t i = 0; i < canvases_.size(); ++i) LayOutCanvas(world, *canvases_[i], layouts_[i]);
}

UiSystem& UiSystem::Of(World& world) {
  if (auto* ui = world.GetSystem<UiSystem>()) return *ui;
  InputSystem::Of(world);  // pointers are read after the input system advanced them
  return world.AddSystem<UiSystem>();
}

SceneObject* UiSystem::RaycastTargetAt(World& world, Vec2 screenPoint) {
  SceneObject* top = nullptr;
  std::vector<Canvas*> layers;
  ScreenLayers(world, layers);
  for (Canvas* canvas : layers)
    VisitLayer(world, *canvas, [&](SceneObject& object, const ElementPlace& place) {
      // Layers and objects come in drawing order, so each later match overwrites the earlier one
      // and the last drawn wins. Stopping at the first match would return the bottom one.
      if (IsRaycastTarget(object) && Contains(place, screenPoint)) top = &object;
    });
  return top;
}

SceneObject* UiSystem::PressedElement(int pointerId) const {
  for (const Press& p : presses_)
    if (p.pointerId == pointerId) return p.element.get();
  return nullptr;
}

void UiSystem::SetScreenSize(Vec2 size) {
  if (screenSize_ && *screenSize_ == size) return;
  // The first size raises no relayout, a later different one does: unset to 1280x720 leaves the
  // flag as it was, then 1920x1080 sets it.
  relayout_ = relayout_ || screenSize_.has_value();
  screenSize_ = size;
}

void UiSystem::SetSafeArea(SafeAreaInsets insets) {
  const SafeAreaInsets& now = safeArea_;
  if (now.left == insets.left && now.right == insets.right && now.top == insets.top && now.bottom == insets.bottom)
    return;
  safeArea_ = insets;
  relayout_ = true;
}

void UiSystem::SetPixelsPerPoint(float pixels) {
  // Written as !(pixels > 0) so that NaN is refused along with zero and negatives.
  if (!(pixels > 0) || !std::isfinite(pixels) || pixels == pixelsPerPoint_) return;
  pixelsPerPoint_ = pixels;
  relayout_ = true;
}

void UiSystem::BeginFrame(World& world) {
  // The flag is cleared before the handlers run, so a size change made inside OnLayoutMoved is
  // kept for the next frame.
  if (std::exchange(relayout_, false))
    for (const auto& [rect, shift] : RelayoutScreen(world))
      if (rect) Deliver(&rect->gameObject(), [by = shift](Behaviour& b) { b.OnLayoutMoved(by); });
  InputSystem& input = InputSystem::Of(world);
  // Copied: handlers may feed input, which only changes the pointers at the next frame anyway.
  const std::vector<Pointer> pointers = input.pointers();
  for (const Pointer& pointer : pointers) {
    auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == pointer.id; });
    if (pointer.phase == PointerPhase::Down) {
      if (press == presses_.end()) PointerWentDown(world, pointer.id, pointer.downPosition);
    } else if (press != presses_.end()) {
      if (pointer.phase == PointerPhase::Up) {
        // Copied and erased before the handlers run: PressedElement no longer reports this press
        // during OnPointerUp or OnPointerClick.
        const Press ended = *press;
        presses_.erase(press);
        PointerWentUp(world, ended, pointer.position);
      } else {
        Drag(*press, pointer.position);
      }
    }
  }
  // Presses whose pointer vanished without an up (a lost window focus) end without a click.
  std::erase_if(presses_, [&](const Press& p) { return !input.FindPointer(p.pointerId); });
}

void UiSystem::PointerWentDown(World& world, int id, Vec2 position) {
  SceneObject* hit = RaycastTargetAt(world, position);
  if (!hit) return;
  // Reached only on a hit; a pointer that misses the interface is not captured here and leaves no
  // press.
  InputSystem::Of(world).CapturePointer(id);
  SceneObject* element = ReceiverOf(*hit);
  // Recorded before delivery, so PressedElement already answers inside OnPointerDown.
  presses_.push_back({id, position, Handle<SceneObject>(element), Handle<SceneObject>(hit)});
  const PointerEvent event{id, position, position, element, hit};
  Deliver(element, [&](Behaviour& b) { b.OnPointerDown(event); });
}

void UiSystem::PointerWentUp(World& world, Press press, Vec2 position) {
  SceneObject* element = press.element.get();
  if (!element) return;
  const PointerEvent event{press.pointerId, position, press.pressPosition, element, press.hit.get()};
  Deliver(element, [&](Behaviour& b) { b.OnPointerUp(event); });
  // Looked up again after OnPointerUp, whose handlers may have hidden or moved things. Receivers
  // are compared, not hits: pressing a button's image and releasing over its label still clicks.
  SceneObject* over = RaycastTargetAt(world, position);
  if (over && ReceiverOf(*over) == element && !element->destroyed())
    Deliver(element, [&](Behaviour& b) { b.OnPointerClick(event); });
}

void UiSystem::Drag(Press& press, Vec2 position) {
  SceneObject* element = press.element.get();
  if (!element) return;
  const PointerEvent event{press.pointerId, position, press.pressPosition, element, press.hit.get()};
  std::vector<Handle<Behaviour>> receivers;
  element->ForEachComponent<Behaviour>([&](Behaviour& b) {
    if (dynamic_cast<PointerDragTarget*>(&b)) receivers.emplace_back(&b);
  });
  for (const Handle<Behaviour>& b : receivers)
    if (b && b->isActiveAndEnabled()) dynamic_cast<PointerDragTarget*>(b.get())->OnPointerDrag(event);
}

}  // namespace kw
