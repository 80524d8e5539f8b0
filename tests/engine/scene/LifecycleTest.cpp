/*
 * Checks which lifecycle steps a behaviour gets, and in what order, as objects are created,
 * switched on and off, and destroyed. Recorded components and the small behaviours here write
 * "object.step" entries into one list shared by all tests, and TakeSteps hands that list over and
 * empties it. A test therefore takes the steps of its setup away first, then acts, then compares
 * the rest. A frame of 0.02 s holds exactly one physics step, which is why FixedUpdate shows up
 * once per frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "support/Recorder.h"

using kwtest::Recorded;
using kwtest::TakeSteps;
using Steps = std::vector<std::string>;

namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  // The list outlives the fixture, so entries left by an earlier test are thrown away here.
  void SetUp() override { TakeSteps(); }
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry}};
};

// Spawns another object from its Update, once.
class Spawner : public kw::Behaviour {
 public:
  void Update() override {
    if (spawned) return;
    spawned = true;
    world().CreateObject("Child").AddComponent<Recorded>();
    // Written after AddComponent returns, so its place in the list shows that the child's Awake
    // and OnEnable ran inside that call.
    kwtest::Steps().push_back("spawned");
  }
  bool spawned = false;
};

TEST_F(LifecycleTest, RuntimeObjectGetsCreationAndEnablingInsideTheCallAndStartBeforeItsNextFrame) {
  world.CreateObject("Spawner").AddComponent<Spawner>();
  world.Frame(0.02f);
  // The child gets no LateUpdate in this frame, although it was made before that pass.
  EXPECT_EQ(TakeSteps(), (Steps{"Child.Awake", "Child.OnEnable", "spawned"}));
  world.Frame(0.02f);
  EXPECT_EQ(TakeSteps(), (Steps{"Child.Start", "Child.FixedUpdate", "Child.Update", "Child.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingStopsFrameStepsAndActivatingResumesWithoutASecondStart) {
  kw::SceneObject& parent = world.CreateObject("P");
  kw::SceneObject& child = world.CreateObject("C", &parent.transform());
  child.AddComponent<Recorded>();
  world.Frame(0.02f);
  TakeSteps();

  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // activeSelf is the object's own switch, while activeInHierarchy also needs the parents to be
  // on.
  EXPECT_TRUE(child.activeSelf());
  world.Frame(0.02f);
  EXPECT_EQ(TakeSteps(), (Steps{"C.OnDisable"}));

  parent.SetActive(true);
  world.Frame(0.02f);
  EXPECT_EQ(TakeSteps(), (Steps{"C.OnEnable", "C.FixedUpdate", "C.Update", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveGetsCreationButStartOnlyOnceActive) {
  kw::SceneObject& holder = world.CreateObject("H");
  holder.SetActive(false);
  holder.AddComponent<Recorded>();
  world.Frame(0.02f);
  // Awake doesn't wait for the object to be active; OnEnable and Start do.
  EXPECT_EQ(TakeSteps(), (Steps{"H.Awake"}));
  holder.SetActive(true);
  world.Frame(0.02f);
  EXPECT_EQ(TakeSteps(), (Steps{"H.OnEnable", "H.Start", "H.FixedUpdate", "H.Update", "H.LateUpdate"}));
}

TEST_F(LifecycleTest, EnableAndDisableOrderFollowsTheComponentAndTheObject) {
  kw::SceneObject& o = world.CreateObject("O");
  auto& r = o.AddComponent<Recorded>();
  world.Frame(0.02f);
  TakeSteps();

  r.SetEnabled(false);
  r.SetEnabled(false);  // no second disabling
  o.SetActive(false);
  r.SetEnabled(true);   // object still inactive: nothing yet
  o.SetActive(true);
  // Enabled means that both the component and the object are on. The component goes off first, so
  // switching the object off adds nothing, and only the last call makes both true again.
  EXPECT_EQ(TakeSteps(), (Steps{"O.OnDisable", "O.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsSeenThroughHandlesAtOnceAndFreedAtTheEndOfTheFrame) {
  kw::SceneObject& o = world.CreateObject("O");
  kw::SceneObject& child = world.CreateObject("Kid", &o.transform());
  auto& r = o.AddComponent<Recorded>();
  world.Frame(0.02f);
  TakeSteps();

  kw::Handle<kw::SceneObject> objectHandle(o);
  kw::Handle<kw::SceneObject> childHandle(child);
  kw::Handle<Recorded> componentHandle(r);
  // A handle converted to a base type has to follow the same component, and so empties along with
  // the others.
  kw::Handle<kw::Behaviour> asBase = componentHandle;
  world.Destroy(o);
  EXPECT_FALSE(objectHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(componentHandle);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(world.Find("O"), nullptr);
  world.Frame(0.02f);
  // The frame brings no update for the destroyed object, only its ending. The steps taken above
  // had already removed Awake, OnEnable and Start.
  EXPECT_EQ(TakeSteps(), (Steps{"O.OnDisable", "O.OnDestroy"}));
  EXPECT_TRUE(world.activeScene()->roots().empty());
}

TEST_F(LifecycleTest, DestroyFromInsideAStepSkipsTheLaterStepsOfThatFrame) {
  struct Killer : kw::Behaviour {
    kw::SceneObject* victim = nullptr;
    void FixedUpdate() override {
      if (victim) world().Destroy(*victim);
      // The object is freed at the end of this frame, so a plain pointer kept for the next one
      // would dangle.
      victim = nullptr;
    }
  };
  auto& killer = world.CreateObject("K").AddComponent<Killer>();
  kw::SceneObject& victim = world.CreateObject("V");
  victim.AddComponent<Recorded>();
  killer.victim = &victim;
  // Removes V's Awake and OnEnable. Its Start is still due, and comes in the frame because starts
  // run before the physics step.
  TakeSteps();
  world.Frame(0.02f);
  // The killer's physics step comes first; the victim gets no step after it.
  EXPECT_EQ(TakeSteps(), (Steps{"V.Start", "V.OnDisable", "V.OnDestroy"}));
}

TEST_F(LifecycleTest, RemovedComponentStopsAndOthersStay) {
  kw::SceneObject& o = world.CreateObject("O");
  auto& r = o.AddComponent<Recorded>();
  world.Frame(0.02f);
  TakeSteps();
  o.RemoveComponent(r);
  // The component is gone from lookups at once, though its OnDestroy waits for the end of the
  // frame.
  EXPECT_EQ(o.GetComponent<Recorded>(), nullptr);
  world.Frame(0.02f);
  EXPECT_EQ(TakeSteps(), (Steps{"O.OnDisable", "O.OnDestroy"}));
  EXPECT_TRUE(o.components().empty());
}

TEST_F(LifecycleTest, FindingSeesActiveObjectsOnlyWhileChildLookupSeesInactiveOnes) {
  kw::SceneObject& hud = world.CreateObject("HUD");
  kw::SceneObject& menu = world.CreateObject("Menu", &hud.transform());
  // The panel's own switch stays on throughout; its parent's switch alone hides it from the
  // world's searches.
  world.CreateObject("Panel", &menu.transform()).SetTag("Player");
  menu.SetActive(false);
  EXPECT_EQ(world.Find("Panel"), nullptr);
  EXPECT_EQ(world.Find("HUD/Menu/Panel"), nullptr);
  EXPECT_EQ(world.FindWithTag("Player"), nullptr);
  ASSERT_NE(hud.transform().Find("Menu/Panel"), nullptr);
  EXPECT_EQ(hud.transform().Find("Menu/Panel")->gameObject().name(), "Panel");
  menu.SetActive(true);
  EXPECT_EQ(world.Find("HUD/Menu/Panel"), &hud.transform().Find("Menu/Panel")->gameObject());
  EXPECT_EQ(world.FindWithTag("Player")->name(), "Panel");
  EXPECT_EQ(world.FindObjectsOfType<Recorded>().size(), 0u);
}

TEST_F(LifecycleTest, PhysicsStepsFollowGameTimeAndTimeScale) {
  struct Counter : kw::Behaviour {
    int fixed = 0;
    float seenDelta = 0;
    void FixedUpdate() override {
      ++fixed;
      // Inside a physics step, deltaTime reads the step's length; once the frame is over it reads
      // the frame's length again.
      seenDelta = world().time().deltaTime;
    }
  };
  auto& c = world.CreateObject("C").AddComponent<Counter>();
  // A frame of about 0.0167 s is shorter than a step, so some frames run none: 60/60 s divided by
  // 0.02 s gives 50 steps.
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_EQ(c.fixed, 50);  // one second of 0.02 s steps
  EXPECT_FLOAT_EQ(c.seenDelta, 0.02f);
  EXPECT_FLOAT_EQ(world.time().deltaTime, 1.0f / 60.0f);

  world.time().timeScale = 0;
  // With a time scale of zero no game time builds up and no physics step runs, while unscaled time
  // still counts the frame.
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(c.fixed, 50);
  EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 1.0f / 60.0f);
}

// Behaviours that have code for some passes only, and one made where its class is not known.
struct UpdateOnly : kw::Behaviour {
  void Update() override { kwtest::Steps().push_back(gameObject().name() + ".Update"); }
};
// Has no Update of its own but inherits one, so it belongs in both passes.
struct LateToo : UpdateOnly {
  void LateUpdate() override { kwtest::Steps().push_back(gameObject().name() + ".LateUpdate"); }
};
struct FixedOnly : kw::Behaviour {
  void FixedUpdate() override { kwtest::Steps().push_back(gameObject().name() + ".FixedUpdate"); }
};
class HiddenStay : public kw::Behaviour {
  void OnTriggerStay(kw::Collider&) override {}
};

TEST_F(LifecycleTest, EachPassRunsTheBehavioursThatHaveItInTheOrderTheyWereEnabled) {
  auto& a = world.CreateObject("A").AddComponent<UpdateOnly>();
  world.CreateObject("B").AddComponent<LateToo>();
  world.CreateObject("C").AddComponent<FixedOnly>();
  kw::SceneObject& unknown = world.CreateObject("U");
  // Passed as a ready-made pointer, the component's class is not known to the call, so it has to
  // be given a place in every pass.
  unknown.AddComponent(std::make_unique<Recorded>());
  world.CreateObject("D").AddComponent<UpdateOnly>();
  world.Frame(0.02f);
  TakeSteps();
  a.SetEnabled(false);
  a.SetEnabled(true);  // enabled last now
  world.Frame(0.02f);
  // A pass goes through all its behaviours before the next pass starts. Enabling A again moves it
  // behind D, and C, which has only FixedUpdate, is missing from the others.
  EXPECT_EQ(TakeSteps(), (Steps{"C.FixedUpdate", "U.FixedUpdate", "B.Update", "U.Update", "D.Update",
                                "A.Update", "B.LateUpdate", "U.LateUpdate"}));
}

TEST_F(LifecycleTest, ABehaviourKnowsWhichStepsItsClassOverrides) {
  using S = kw::BehaviourStep;
  // Registering keeps the class known, so a component created by name reports its exact steps and
  // not all of them.
  registry.Add<LateToo>("LateToo");
  struct Case {
    kw::Behaviour* behaviour;
    std::vector<S> own;
  };
  kw::SceneObject& o = world.CreateObject("O");
  // Used twice: as the steps to ask about, and as the answer for an unknown class, which counts as
  // having them all so that none is skipped.
  const auto every = {S::FixedUpdate, S::Update,      S::LateUpdate,    S::TriggerEnter,
                      S::TriggerStay, S::TriggerExit, S::CollisionEnter};
  const std::vector<Case> cases = {
      {&o.AddComponent<UpdateOnly>(), {S::Update}},
      {&o.AddComponent<LateToo>(), {S::Update, S::LateUpdate}},  // one from its base
      {&o.AddComponent<FixedOnly>(), {S::FixedUpdate}},
      {&o.AddComponent<HiddenStay>(), {S::TriggerStay}},  // a private override counts too
      {&static_cast<kw::Behaviour&>(o.AddComponent(std::make_unique<FixedOnly>())), every},  // class unknown
      {static_cast<kw::Behaviour*>(&o.AddComponent(registry.Create("LateToo"))), {S::Update, S::LateUpdate}},
  };
  // Each step is asked for, so one reported without an override fails just like one that is
  // missed.
  for (std::size_t i = 0; i < cases.size(); ++i)
    for (const S step : every)
      EXPECT_EQ(cases[i].behaviour->HasOwn(step), std::ranges::count(cases[i].own, step) == 1)
          << "case " << i << ", step " << static_cast<int>(step);
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeToAnActiveObjectIsEnabledAtOnce) {
  kw::SceneObject& o = world.CreateObject("O");
  world.Frame(0.02f);
  o.AddComponent<Recorded>();
  EXPECT_EQ(TakeSteps(), (Steps{"O.Awake", "O.OnEnable"}));
}

}  // namespace
