/*
 * Shared ground for the animator tests: a world that reads its resources from the fixture folder,
 * and an object ready to be animated. Make builds that object, Step moves the world on, and the
 * Striker on it counts the events that playback fires.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

namespace kwtest {

// Counts the animation events "Attack" and "Step" of the animator on its own object.
class Striker : public kw::Behaviour {
 public:
  void Awake() override {
    // The animator must already be on the object, so Make adds the Striker after it.
    auto* animator = gameObject().GetComponent<kw::Animator>();
    animator->RegisterAnimationEvent("Attack", *this, [this] { ++attacks; });
    animator->RegisterAnimationEvent("Step", *this, [this] { ++steps; });
  }
  int attacks = 0;
  int steps = 0;
};

class AnimatorTest : public ::testing::Test {
 protected:
  // The world already holds the registry's address when this body runs; the components are
  // registered before a test can load a template.
  AnimatorTest() {
    kw::RegisterAnimComponents(registry);
    kw::RegisterRenderComponents(registry);
  }

  // An object with a sprite renderer, an animator playing `controller` and a Striker.
  kw::Animator& Make(const char* controller, const char* name = "Bush") {
    kw::SceneObject& o = world.CreateObject(name);
    o.AddComponent<kw::SpriteRenderer>();
    auto& animator = o.AddComponent<kw::Animator>();
    animator.controller = controller;
    o.AddComponent<Striker>();
    return animator;
  }
  static Striker& StrikerOf(kw::Animator& a) { return *a.gameObject().GetComponent<Striker>(); }
  static kw::SpriteRenderer& RendererOf(kw::Animator& a) {
    return *a.gameObject().GetComponent<kw::SpriteRenderer>();
  }
  void Step(int frames = 1, float seconds = 0.02f) {
    for (int i = 0; i < frames; ++i) world.Frame(seconds);
  }

  // Declared before the world, which points to it, so that it is built first and destroyed last.
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry, .resourceRoots = {KW_FIXTURES_DIR "/anim"}}};
};

}  // namespace kwtest
