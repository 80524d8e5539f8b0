/*
 * Loads fixture scenes by build index into a World and compares the lifecycle steps that Recorded
 * components write to a shared log. TakeSteps hands over that log and empties it, so a test drains
 * it once the setup is done and then sees just the steps of the action it checks. Both the
 * immediate and the asynchronous load are covered, including loads that are refused.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "support/Recorder.h"

using kwtest::Recorded;
using kwtest::TakeSteps;
using Steps = std::vector<std::string>;

namespace {

class SceneLoadingTest : public ::testing::Test {
 protected:
  SceneLoadingTest() { registry.Add<Recorded>("Recorded"); }
  void SetUp() override { TakeSteps(); }
  // Drains the whole log, so steps that do not match are lost too and a second call sees only what
  // came after.
  std::vector<std::string> StepsOf(std::string_view step) {
    std::vector<std::string> out;
    for (const auto& s : TakeSteps())
      if (s.ends_with(step)) out.push_back(s);
    return out;
  }
  kw::ComponentRegistry registry;
  // Declared after the registry it points to, so it is destroyed first and the registry outlives
  // it.
  kw::World world{{.registry = &registry, .resourceRoots = {KW_FIXTURES_DIR "/engine"}}};
};

TEST_F(SceneLoadingTest, EveryCreationStepOfASceneRunsBeforeAnyFirstFrameStep) {
  ASSERT_TRUE(world.LoadScene(0));
  world.Frame(0.02f);
  const Steps steps = TakeSteps();
  const Steps head(steps.begin(), steps.begin() + 7);
  // A.Start in seventh place shows that E, the last object, was already awake and enabled before
  // the first frame step.
  EXPECT_EQ(head, (Steps{"A.Awake", "A.OnEnable", "B.Awake", "C.Awake", "E.Awake", "E.OnEnable", "A.Start"}));
  EXPECT_EQ(world.activeScene()->buildIndex(), 0);
  EXPECT_EQ(world.activeScene()->name(), "Alpha");
}

TEST_F(SceneLoadingTest, HeldBackLoadWaitsUntilReleasedThenReplacesTheScene) {
  ASSERT_TRUE(world.LoadScene(0));
  kw::SceneObject& keeper = world.CreateObject("Keeper");
  keeper.AddComponent<Recorded>();
  world.DontDestroyOnLoad(keeper);
  world.Frame(0.02f);
  TakeSteps();

  auto load = world.LoadSceneAsync(1);
  load->allowSceneActivation = false;
  for (int i = 0; i < 5; ++i) world.Frame(0.02f);
  // Five frames bring the load as far as it may go: it stops at 0.9 while activation is held back.
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  EXPECT_NE(world.Find("A"), nullptr);
  EXPECT_TRUE(StepsOf("Awake").empty());

  load->allowSceneActivation = true;
  world.Frame(0.02f);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(world.activeScene()->buildIndex(), 1);
  EXPECT_EQ(world.Find("A"), nullptr);
  ASSERT_NE(world.Find("D"), nullptr);
  // The same address, so the object itself was carried over and not made anew.
  EXPECT_EQ(world.Find("Keeper"), &keeper);
}

TEST_F(SceneLoadingTest, ReplacingASceneDisablesAndDestroysItsObjectsBeforeTheNewOnesAreCreated) {
  ASSERT_TRUE(world.LoadScene(0));
  world.Frame(0.02f);
  TakeSteps();
  ASSERT_TRUE(world.LoadScene(1));
  const Steps steps = TakeSteps();
  // B and C show no OnDisable because they were never enabled. D has no Start yet, since no frame
  // has run.
  EXPECT_EQ(steps, (Steps{"A.OnDisable", "A.OnDestroy", "B.OnDestroy", "C.OnDestroy", "E.OnDisable",
                          "E.OnDestroy", "D.Awake", "D.OnEnable"}));
}

TEST_F(SceneLoadingTest, AMissingSceneIsRefusedAndTheCurrentOneStays) {
  ASSERT_TRUE(world.LoadScene(0));
  kw::LogCapture log;
  EXPECT_FALSE(world.LoadScene(5));
  auto load = world.LoadSceneAsync(-1);
  EXPECT_TRUE(load->failed);
  // One error from each refused call. The asynchronous one still returns a load object, marked as
  // failed.
  EXPECT_EQ(log.Count(kw::LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(kw::LogLevel::Error, "build index 5"));
  EXPECT_EQ(world.activeScene()->buildIndex(), 0);
}

}  // namespace
