/*
 * Gives the interface tests a small world to act in and a component that records pointer events as
 * text. A test creates or loads its objects, feeds pointer steps by id and screen position, and
 * calls Frame() to let the systems act on them before it checks results.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"

namespace kwtest {

// Writes "<object>.Down#<pointer>", ".Up#", ".Click#" for every pointer event it hears.
class PointerLog : public kw::Behaviour {
 public:
  // Not owned, and it must outlive the events; while null, events are dropped.
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(const kw::PointerEvent& e) override { Note("Down", e); }
  void OnPointerUp(const kw::PointerEvent& e) override { Note("Up", e); }
  void OnPointerClick(const kw::PointerEvent& e) override { Note("Click", e); }

 private:
  void Note(const char* what, const kw::PointerEvent& e) {
    if (log) log->push_back(gameObject().name() + "." + what + "#" + std::to_string(e.pointerId));
  }
};

// A headless world with the interface components, its input and interface systems, and
// resources from tests/fixtures/ui.
struct UiWorld {
  // Runs after the members below are built: the world already holds the registry's address, and
  // the components are filled in before a test can load a prefab.
  UiWorld() { kw::RegisterUiComponents(registry); }

  kw::ComponentRegistry registry;
  // Must stay after the registry it points to and before the two systems, which are fetched from
  // it.
  kw::World world{{.registry = &registry, .resourceRoots = {KW_FIXTURES_DIR "/ui"}}};
  kw::UiSystem& ui = kw::UiSystem::Of(world);
  kw::InputSystem& input = kw::InputSystem::Of(world);

  void Frame() { world.Frame(1.0f / 60); }
  void Down(int id, kw::Vec2 p) { input.FeedPointer(id, p, kw::PointerPhase::Down); }
  void Move(int id, kw::Vec2 p) { input.FeedPointer(id, p, kw::PointerPhase::Move); }
  void Up(int id, kw::Vec2 p) { input.FeedPointer(id, p, kw::PointerPhase::Up); }

  kw::SceneObject& Object(const std::string& path) {
    kw::SceneObject* o = world.Find(path);
    // Throwing makes a mistyped path fail the test with its name, not with a null dereference.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  kw::Vec2 CentreOf(const std::string& path) { return kw::ScreenRectOf(world, Object(path))->center(); }
};

}  // namespace kwtest
