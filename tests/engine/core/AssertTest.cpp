#include <gtest/gtest.h>

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace {

// A programmer's mistake stops a debug or sanitizer build at the spot, saying what went wrong.
// Release builds leave the checks out (an out-of-range child reads as nullptr there).
TEST(AssertDeathTest, ProgrammerErrorsStopAtTheSpotWithAMessage) {
#ifdef NDEBUG
  GTEST_SKIP() << "the checks are part of debug and sanitizer builds";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry}};
  kw::SceneObject& parent = world.CreateObject("Parent");
  world.CreateObject("Child", &parent.transform());
  const kw::Handle<kw::SceneObject> gone(world.CreateObject("Gone"));
  world.Destroy(*gone.get());

  EXPECT_DEATH(static_cast<void>(*gone), "programmer error: dereferencing an empty handle");
  EXPECT_DEATH(static_cast<void>(parent.transform().GetChild(1)),
               "programmer error: child index out of range");
  EXPECT_EQ(parent.transform().GetChild(0)->gameObject().name(), "Child");
#endif
}

}  // namespace
