/*
 * Gives each physics test its own world and a listener that turns contacts into lines of text, so
 * that what was told, to whom and in what order can be compared with a plain list. Listeners made
 * by the fixture share one log, and taking it also empties it, so a check covers only the steps
 * since the last one.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace kwtest {

// Writes "<object>.<Enter|Stay|Exit|Hit>(<other object>)" for every contact it hears and
// runs `onEnter` (if set) on trigger enters.
class ContactLog : public kw::Behaviour {
 public:
  explicit ContactLog(std::vector<std::string>& log) : log_(&log) {}
  void OnTriggerEnter(kw::Collider& other) override {
    // Noted before the callback runs, so the line comes ahead of whatever the callback sets off.
    Note("Enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(kw::Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(kw::Collider& other) override { Note("Exit", other); }
  void OnCollisionEnter(const kw::Collision& c) override {
    Note("Hit", c.other);
    lastCollision = {c.point, c.normal};
  }
  std::function<void(kw::Collider&)> onEnter;
  std::pair<kw::Vec2, kw::Vec2> lastCollision{};

 private:
  void Note(const char* what, const kw::Collider& other) {
    log_->push_back(gameObject().name() + "." + what + "(" + other.gameObject().name() + ")");
  }
  std::vector<std::string>* log_;
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Declared before the world, which holds its address: members are destroyed in reverse order, so
  // the registry outlives it.
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry, .resourceRoots = {KW_FIXTURES_DIR "/physics"}}};
  std::vector<std::string> log;

  kw::PhysicsWorld& physics() { return kw::PhysicsWorld::Of(world); }
  // The name must exist in the fixture's settings, as the result is used unchecked.
  int Layer(const char* name) { return *world.settings().LayerFromName(name); }

  kw::SceneObject& Object(const char* name, kw::Vec2 at, kw::Transform* parent = nullptr) {
    kw::SceneObject& o = world.CreateObject(name, parent);
    // This is a world position even under a parent.
    o.transform().SetPosition(kw::Vec3(at, 0));
    return o;
  }
  kw::Body& AddBody(kw::SceneObject& o, kw::BodyType type = kw::BodyType::Dynamic) {
    kw::Body& b = o.AddComponent<kw::Body>();
    b.SetBodyType(type);
    return b;
  }
  kw::CircleCollider& AddCircle(kw::SceneObject& o, float radius, bool trigger = false) {
    auto& c = o.AddComponent<kw::CircleCollider>();
    c.SetRadius(radius);
    c.SetTrigger(trigger);
    return c;
  }
  ContactLog& Listen(kw::SceneObject& o) { return o.AddComponent<ContactLog>(log); }
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
  void Step(int frames = 1) {
    // Runs whole frames, so objects destroyed during one are gone when it ends.
    for (int i = 0; i < frames; ++i) world.Frame(0.02f);
  }
};

}  // namespace kwtest
