#include <gtest/gtest.h>

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/World.h"
#include "support/Recorder.h"

using kwtest::Recorded;
using kwtest::TakeSteps;
using Steps = std::vector<std::string>;

namespace {

// Loads another scene from its creation step.
class LoadsOnAwake : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<LoadsOnAwake>& t) { t.Field("scene", &LoadsOnAwake::scene); }
  void Awake() override { world().LoadScene(scene); }
  int scene = 0;
};

// Leaves something behind when it goes: a new root object that records its steps and, when
// asked, has a body and a collider.
class SpawnsOnDestroy : public kw::Behaviour {
 public:
  void OnDestroy() override {
    kw::SceneObject& late = world().CreateObject("Late");
    late.AddComponent<Recorded>();
    if (withBody) {
      late.AddComponent<kw::Body>();
      late.AddComponent<kw::CircleCollider>();
    }
  }
  bool withBody = false;
};

class SceneChangeInStepsTest : public ::testing::Test {
 protected:
  SceneChangeInStepsTest() {
    registry.Add<Recorded>("Recorded");
    registry.Add<LoadsOnAwake>("LoadsOnAwake");
    kw::RegisterPhysicsComponents(registry);
  }
  void SetUp() override { TakeSteps(); }
  static Steps Of(const Steps& steps, const std::string& object) {
    Steps out;
    for (const auto& s : steps)
      if (s.starts_with(object + ".")) out.push_back(s);
    return out;
  }
  kw::ComponentRegistry registry;
  std::unique_ptr<kw::World> world = std::make_unique<kw::World>(
      kw::WorldConfig{.registry = &registry, .resourceRoots = {KW_FIXTURES_DIR "/engine"}});
};

// An object made while a scene is torn down belongs to that scene and goes with it: it gets
// every step of its short life, and nothing of it is left running in the next scene.
TEST_F(SceneChangeInStepsTest, ObjectMadeDuringTeardownGoesWithTheOldScene) {
  for (bool insideFrame : {false, true}) {
    SCOPED_TRACE(insideFrame ? "inside a frame" : "outside a frame");
    ASSERT_TRUE(world->LoadScene(0));
    world->Find("A")->AddComponent<SpawnsOnDestroy>().withBody = true;
    world->Frame(0.02f);
    TakeSteps();
    if (insideFrame) {
      struct Changer : kw::Behaviour {
        void Update() override { world().LoadScene(1); }
      };
      world->Find("E")->AddComponent<Changer>();
      world->Frame(0.02f);  // asks for the load, carried out at the start of the next frame
      world->Frame(0.02f);
    } else {
      ASSERT_TRUE(world->LoadScene(1));
    }
    EXPECT_EQ(Of(TakeSteps(), "Late"),
              (Steps{"Late.Awake", "Late.OnEnable", "Late.OnDisable", "Late.OnDestroy"}));
    EXPECT_EQ(world->Find("Late"), nullptr);
    for (int i = 0; i < 3; ++i) world->Frame(0.02f);
    const Steps after = TakeSteps();
    EXPECT_EQ(Of(after, "D").size(), after.size());
    EXPECT_EQ(std::count(after.begin(), after.end(), "D.Update"), 3);
  }
}

// A scene whose object loads another scene from its creation step comes to life whole; the
// other scene replaces it at the start of the next frame.
TEST_F(SceneChangeInStepsTest, LoadFromACreationStepOfASceneBeingLoadedWaitsForTheNextFrame) {
  ASSERT_TRUE(world->LoadScene(2));
  EXPECT_EQ(TakeSteps(), (Steps{"F.Awake", "F.OnEnable", "Loader.Awake", "Loader.OnEnable", "G.Awake",
                                "G.OnEnable", "H.Awake", "H.OnEnable"}));
  EXPECT_EQ(world->activeScene()->buildIndex(), 2);
  world->Frame(0.02f);
  EXPECT_EQ(world->activeScene()->buildIndex(), 1);
  const Steps steps = TakeSteps();
  EXPECT_EQ(Of(steps, "H"), (Steps{"H.OnDisable", "H.OnDestroy"}));
  EXPECT_EQ(Of(steps, "D"),
            (Steps{"D.Awake", "D.OnEnable", "D.Start", "D.FixedUpdate", "D.Update", "D.LateUpdate"}));
}

// The world's own end tears down what its objects leave behind, physics included.
TEST_F(SceneChangeInStepsTest, ObjectMadeWhileTheWorldEndsIsTornDownBeforeThePhysics) {
  kw::SceneObject& o = world->CreateObject("O");
  o.AddComponent<kw::Body>();
  o.AddComponent<kw::CircleCollider>();
  o.AddComponent<SpawnsOnDestroy>().withBody = true;
  world->Frame(0.02f);
  TakeSteps();
  world.reset();
  EXPECT_EQ(TakeSteps(), (Steps{"Late.Awake", "Late.OnEnable", "Late.OnDisable", "Late.OnDestroy"}));
}

TEST_F(SceneChangeInStepsTest, FindWithALeadingSlashNamesARootOrAPathFromTheRoots) {
  kw::SceneObject& hud = world->CreateObject("HUD");
  kw::SceneObject& panel = world->CreateObject("Panel", &hud.transform());
  EXPECT_EQ(world->Find("/HUD"), &hud);
  EXPECT_EQ(world->Find("/HUD/Panel"), &panel);
  EXPECT_EQ(world->Find("/Panel"), nullptr);
  hud.SetActive(false);
  EXPECT_EQ(world->Find("/HUD"), nullptr);
}

}  // namespace
