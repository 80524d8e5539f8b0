/*
 * Checks that a scene singleton admits one instance per world. The first component to register
 * wins, a later one in the same world is refused and removed, and destroying the holder frees the
 * place.
 */
#include <gtest/gtest.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/Utilities/SceneSingleton.h"

namespace {

class Manager : public kw::Behaviour, public SceneSingleton<Manager> {
 public:
  // Keeps the result of the registration, so a test can still tell who was refused.
  void Awake() override { registered = RegisterInstance(this); }
  bool registered = false;
};

TEST(SceneSingletonTest, TheFirstStaysRegisteredAndASecondRemovesItself) {
  kw::ComponentRegistry registry;
  kw::World world({.registry = &registry});
  auto& first = world.CreateObject("First").AddComponent<Manager>();
  kw::SceneObject& secondObject = world.CreateObject("Second");
  auto& second = secondObject.AddComponent<Manager>();
  EXPECT_TRUE(first.registered);
  EXPECT_FALSE(second.registered);
  EXPECT_EQ(Manager::instance(), &first);
  // The refused component is gone once a frame has run. Only the component is removed; its object
  // stays.
  world.Frame(0.02f);
  EXPECT_EQ(secondObject.GetComponent<Manager>(), nullptr);
  EXPECT_FALSE(secondObject.destroyed());

  world.Destroy(first.gameObject());
  // The place is free right after Destroy, with no frame in between, so a third manager can
  // register immediately.
  EXPECT_EQ(Manager::instance(), nullptr);
  auto& third = world.CreateObject("Third").AddComponent<Manager>();
  EXPECT_TRUE(third.registered);
  EXPECT_EQ(Manager::instance(), &third);
}

// Each world keeps its own: a manager in a second world registers there, and instance()
// answers for the live world.
TEST(SceneSingletonTest, EveryWorldHasItsOwn) {
  kw::ComponentRegistry registry;
  kw::World one({.registry = &registry});
  auto& first = one.CreateObject("First").AddComponent<Manager>();
  kw::World two({.registry = &registry});
  auto& second = two.CreateObject("Second").AddComponent<Manager>();
  EXPECT_TRUE(first.registered);
  EXPECT_TRUE(second.registered);
  {
    // Makes this world the live one until the block ends, which decides whose manager instance()
    // returns.
    kw::World::LiveScope scope(one);
    EXPECT_EQ(Manager::instance(), &first);
  }
  {
    kw::World::LiveScope scope(two);
    EXPECT_EQ(Manager::instance(), &second);
  }
}

}  // namespace
