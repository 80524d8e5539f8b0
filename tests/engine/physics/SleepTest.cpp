#include "PhysicsTestSupport.h"

namespace {

using kw::BodyType;
using kw::Vec2;
using kw::Vec3;
using kwtest::PhysicsTest;
using Log = std::vector<std::string>;

// Two dynamic bodies at rest, the first inside the second's trigger area: after a second both
// sleep, and Box2D no longer looks at their contact.
class SleepingPairTest : public PhysicsTest {
 protected:
  void SetUp() override {
    sleeperBody = &AddBody(sleeper);
    AddCircle(sleeper, 0.3f);
    Listen(sleeper);
    areaBody = &AddBody(area);
    areaCollider = &AddCircle(area, 1, true);
    Listen(area);
    Step(60);
    ASSERT_TRUE(sleeperBody->IsSleeping());
    ASSERT_TRUE(areaBody->IsSleeping());
    TakeLog();
  }
  kw::SceneObject& sleeper = Object("Sleeper", {0, 0});
  kw::SceneObject& area = Object("Area", {0.5f, 0});
  kw::Body* sleeperBody = nullptr;
  kw::Body* areaBody = nullptr;
  kw::CircleCollider* areaCollider = nullptr;
};

TEST_F(SleepingPairTest, StaysAreToldEveryStepWhileBothSleep) {
  Step(3);
  EXPECT_EQ(TakeLog(), (Log{"Sleeper.Stay(Area)", "Area.Stay(Sleeper)", "Sleeper.Stay(Area)",
                            "Area.Stay(Sleeper)", "Sleeper.Stay(Area)", "Area.Stay(Sleeper)"}));
  EXPECT_TRUE(sleeperBody->IsSleeping());
  EXPECT_TRUE(areaBody->IsSleeping());
}

TEST_F(SleepingPairTest, OneThatWakesAndWalksOffLeavesOnce) {
  sleeperBody->SetVelocity({5, 0});
  EXPECT_FALSE(sleeperBody->IsSleeping());
  Step(30);
  const Log log = TakeLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ((Log{log.end() - 2, log.end()}), (Log{"Sleeper.Exit(Area)", "Area.Exit(Sleeper)"}));
  EXPECT_EQ(
      std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.find("Exit") != s.npos; }),
      2);
}

enum class Change { AreaSwitchedOff, AreaBodySwitchedOff, AreaDestroyed, SleeperDestroyed };
struct ChangeCase {
  const char* name;
  Change change;
  Log heard;  // in the step of the change and the next
};

class SleepingPairChangeTest : public SleepingPairTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SleepingPairChangeTest, TheOtherSideHearsTheExit) {
  switch (GetParam().change) {
    case Change::AreaSwitchedOff:
      areaCollider->SetEnabled(false);
      break;
    case Change::AreaBodySwitchedOff:
      areaBody->SetEnabled(false);
      break;
    case Change::AreaDestroyed:
      world.Destroy(area);
      break;
    case Change::SleeperDestroyed:
      world.Destroy(sleeper);
      break;
  }
  Step(2);
  EXPECT_EQ(TakeLog(), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SleepingPairChangeTest,
    ::testing::Values(
        ChangeCase{"AreaSwitchedOff", Change::AreaSwitchedOff, {"Sleeper.Exit(Area)", "Area.Exit(Sleeper)"}},
        // The area stays where it was on a static stand-in: it leaves and comes again at once,
        // though the sleeper sleeps on.
        ChangeCase{"AreaBodySwitchedOff",
                   Change::AreaBodySwitchedOff,
                   {"Sleeper.Exit(Area)", "Area.Exit(Sleeper)", "Sleeper.Enter(Area)", "Area.Enter(Sleeper)",
                    "Sleeper.Stay(Area)", "Area.Stay(Sleeper)"}},
        ChangeCase{"AreaDestroyed", Change::AreaDestroyed, {"Sleeper.Exit(Area)"}},
        ChangeCase{"SleeperDestroyed", Change::SleeperDestroyed, {"Area.Exit(Sleeper)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever the engine changes about a collider wakes what it may touch: a sleeping body takes
// no part in Box2D's search for new contacts.
enum class Wake {
  TeleportedIn,
  ZoneMovedOver,
  ZoneCarriedOver,
  ZoneMovedUnderAnother,
  ZoneSwitchedOn,
  LayerChanged
};
struct WakeCase {
  const char* name;
  Wake how;
};

class WakeTest : public PhysicsTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, ASleepingBodyNoticesWhatItNowTouches) {
  kw::SceneObject& sleeper = Object("Sleeper", {0, 0});
  kw::Body& body = AddBody(sleeper);
  AddCircle(sleeper, 0.3f);
  Listen(sleeper);
  kw::SceneObject& zone = Object("Zone", {5, 0});
  kw::CircleCollider& zoneCollider = AddCircle(zone, 1, true);
  // A holder above the zone, and one it may go under, 4.5 to the left.
  kw::SceneObject& holder = Object("Holder", {0, 0});
  Object("Shelf", {0, 0}, &holder.transform());
  zone.transform().SetParent(holder.transform().GetChild(0));
  kw::SceneObject& other = Object("Other", {-4.5f, 0});
  const Wake how = GetParam().how;
  if (how == Wake::ZoneSwitchedOn) {
    zone.transform().SetPosition(Vec3(0.5f, 0, 0));
    zoneCollider.SetEnabled(false);
  }
  if (how == Wake::LayerChanged) {
    zone.transform().SetPosition(Vec3(0.5f, 0, 0));
    zone.SetLayer(Layer("Ghost"));
    sleeper.SetLayer(Layer("Player"));
  }
  Step(60);
  ASSERT_TRUE(body.IsSleeping());
  ASSERT_EQ(TakeLog(), Log{});
  switch (how) {
    case Wake::TeleportedIn:
      sleeper.transform().SetPosition(Vec3(4.5f, 0, 0));
      break;
    case Wake::ZoneMovedOver:
      zone.transform().SetPosition(Vec3(0.5f, 0, 0));
      break;
    case Wake::ZoneCarriedOver:
      holder.transform().SetPosition(Vec3(-4.5f, 0, 0));
      break;
    case Wake::ZoneMovedUnderAnother:
      zone.transform().SetParent(&other.transform(), false);
      break;
    case Wake::ZoneSwitchedOn:
      zoneCollider.SetEnabled(true);
      break;
    case Wake::LayerChanged:
      zone.SetLayer(Layer("Enemy"));
      break;
  }
  Step(2);
  EXPECT_EQ(TakeLog(), (Log{"Sleeper.Enter(Zone)", "Sleeper.Stay(Zone)"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, WakeTest,
                         ::testing::Values(WakeCase{"TeleportedIn", Wake::TeleportedIn},
                                           WakeCase{"ZoneMovedOver", Wake::ZoneMovedOver},
                                           WakeCase{"ZoneCarriedOver", Wake::ZoneCarriedOver},
                                           WakeCase{"ZoneMovedUnderAnother", Wake::ZoneMovedUnderAnother},
                                           WakeCase{"ZoneSwitchedOn", Wake::ZoneSwitchedOn},
                                           WakeCase{"LayerChanged", Wake::LayerChanged}),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine keeps who hears a collider's contacts; a behaviour added later is heard from the
// next step on, one removed is not told any more.
TEST_F(SleepingPairTest, BehavioursAddedOrRemovedLaterAreHeardOrNot) {
  std::vector<std::string> late;
  kwtest::ContactLog& added = sleeper.AddComponent<kwtest::ContactLog>(late);
  Step();
  EXPECT_EQ(late, (Log{"Sleeper.Stay(Area)"}));
  sleeper.RemoveComponent(added);
  Step(2);
  EXPECT_EQ(late, (Log{"Sleeper.Stay(Area)"}));
  EXPECT_EQ(TakeLog().size(), 6u);  // the first listeners went on hearing
}

}  // namespace
