#include "PhysicsTestSupport.h"

namespace {

using kw::BodyType;
using kw::Vec2;
using kw::Vec3;
using kwtest::PhysicsTest;
using Log = std::vector<std::string>;

// A dynamic player and a static trigger zone overlapping it, both listening.
class TriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    AddBody(player);
    AddCircle(player, 0.5f);
    Listen(player);
    zoneCollider = &AddCircle(zone, 1, true);
    Listen(zone);
  }
  kw::SceneObject& player = Object("Player", {0, 0});
  kw::SceneObject& zone = Object("Zone", {0.5f, 0});
  kw::CircleCollider* zoneCollider = nullptr;
};

TEST_F(TriggerTest, EnterOnceThenStayEveryStepWhileStandingStillThenExit) {
  Step();
  EXPECT_EQ(TakeLog(), (Log{"Player.Enter(Zone)", "Zone.Enter(Player)"}));
  Step(3);
  EXPECT_EQ(TakeLog(), (Log{"Player.Stay(Zone)", "Zone.Stay(Player)", "Player.Stay(Zone)", "Zone.Stay(Player)",
                            "Player.Stay(Zone)", "Zone.Stay(Player)"}));
  player.transform().SetPosition(Vec3(10, 0, 0));
  Step();
  EXPECT_EQ(TakeLog(), (Log{"Player.Exit(Zone)", "Zone.Exit(Player)"}));
  Step(2);
  EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(TriggerTest, ContactsBetweenBodiesThatAreNotDynamicAreNotReported) {
  player.GetComponent<kw::Body>()->SetBodyType(BodyType::Kinematic);
  Step(3);
  EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(TriggerTest, ChangingBodyTypeKeepsAnOverlapGoing) {
  Step(2);
  TakeLog();
  kw::Body& body = *player.GetComponent<kw::Body>();
  body.SetBodyType(BodyType::Static);
  body.SetBodyType(BodyType::Dynamic);
  Step(4);
  const Log log = TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Player.Stay(Zone)"), 4);
  EXPECT_EQ(log.size(), 8u);
}

TEST_F(TriggerTest, ChildTriggerReportsToItsOwnObjectAndToTheBodysRoot) {
  kw::SceneObject& bush = Object("Bush", {0, 5});
  AddBody(bush, BodyType::Kinematic);
  Listen(bush);
  kw::SceneObject& range = Object("Range", {0, 0.5f}, &bush.transform());  // over the player
  AddCircle(range, 0.5f, true);
  Listen(range);
  Step();
  Log log = TakeLog();
  std::erase_if(log, [](const std::string& s) { return s.find("Zone") != std::string::npos; });
  EXPECT_EQ(log, (Log{"Player.Enter(Range)", "Range.Enter(Player)", "Bush.Enter(Player)"}));
  EXPECT_EQ(&range.GetComponent<kw::CircleCollider>()->attachedBody()->gameObject(), &bush);
}

TEST_F(TriggerTest, LayerMatrixKeepsIgnoredLayersApart) {
  player.SetLayer(Layer("Player"));
  zone.SetLayer(Layer("Ghost"));
  Step(2);
  EXPECT_EQ(TakeLog(), Log{});
  zone.SetLayer(Layer("Enemy"));  // a layer change at run time is picked up
  Step();
  EXPECT_EQ(TakeLog(), (Log{"Player.Enter(Zone)", "Zone.Enter(Player)"}));
}

// The layer of an object may change on the body's own object or below it, too: the next step
// sees it.
struct RelayerCase {
  const char* name;
  bool onChild;  // else the body's own object
  Log heard;
};

class RelayerTest : public TriggerTest, public ::testing::WithParamInterface<RelayerCase> {};

TEST_P(RelayerTest, ALayerChangeIsPickedUpAtTheNextStep) {
  kw::SceneObject& feet = Object("Feet", {0, 0}, &player.transform());
  AddCircle(feet, 0.3f);
  kw::SceneObject& changing = GetParam().onChild ? feet : player;
  player.SetLayer(Layer("Player"));
  feet.SetLayer(Layer("Player"));
  zone.SetLayer(Layer("Ghost"));
  Step(2);
  EXPECT_EQ(TakeLog(), Log{});
  changing.SetLayer(Layer("Enemy"));
  Step();
  EXPECT_EQ(TakeLog(), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RelayerTest,
    ::testing::Values(RelayerCase{"BodysOwnObject", false, {"Player.Enter(Zone)", "Zone.Enter(Player)"}},
                      RelayerCase{"ChildOfTheBody", true, {"Zone.Enter(Feet)", "Player.Enter(Zone)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, SolidPairOnIgnoredLayersPassesThrough) {
  kw::SceneObject& ghost = Object("Ghost", {-3, 0});
  ghost.SetLayer(Layer("Ghost"));
  player.SetLayer(Layer("Player"));
  AddBody(ghost).SetVelocity({10, 0});
  AddCircle(ghost, 0.5f);
  Step(60);
  EXPECT_GT(ghost.transform().position().x, 5);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Player.Hit(Ghost)"), 0);
}

enum class GoAway { Disable, Deactivate, Destroy, DestroyCollider };
struct GoAwayCase {
  const char* name;
  GoAway how;
  Log heard;
};

// Each way the zone can go while the player overlaps it, with the exits then heard.
const std::vector<GoAwayCase> kWaysToGo = {
    {"Disabled", GoAway::Disable, {"Player.Exit(Zone)", "Zone.Exit(Player)"}},
    {"Deactivated", GoAway::Deactivate, {"Player.Exit(Zone)"}},
    {"Destroyed", GoAway::Destroy, {"Player.Exit(Zone)"}},
    {"ColliderDestroyed", GoAway::DestroyCollider, {"Player.Exit(Zone)", "Zone.Exit(Player)"}},
};

class GoAwayTest : public TriggerTest, public ::testing::WithParamInterface<GoAwayCase> {
 protected:
  void TakeZoneAway() {
    switch (GetParam().how) {
      case GoAway::Disable: zoneCollider->SetEnabled(false); break;
      case GoAway::Deactivate: zone.SetActive(false); break;
      case GoAway::Destroy: world.Destroy(zone); break;
      case GoAway::DestroyCollider: world.Destroy(*zoneCollider); break;
    }
  }
};

class LeavingTest : public GoAwayTest {};

TEST_P(LeavingTest, ColliderThatGoesWhileOverlappingReportsAnExit) {
  Step(2);
  TakeLog();
  TakeZoneAway();
  Step(2);  // a destroyed collider leaves at the end of the frame that destroyed it
  EXPECT_EQ(TakeLog(), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTest, ::testing::ValuesIn(kWaysToGo),
                         [](const auto& info) { return std::string(info.param.name); });

// The player's stay takes the zone away before the zone is told its own stay of the step: the
// zone hears none, then the exits come as for any leaving.
class TakeAwayOnStay : public kw::Behaviour {
 public:
  void OnTriggerStay(kw::Collider&) override {
    if (std::exchange(go, false)) take();
  }
  bool go = false;
  std::function<void()> take;
};

class LeavingOnStayTest : public GoAwayTest {};

TEST_P(LeavingOnStayTest, ASideTakenAwayByTheOthersStayHearsNoStay) {
  auto& taker = player.AddComponent<TakeAwayOnStay>();
  taker.take = [&] { TakeZoneAway(); };
  Step(2);
  TakeLog();
  taker.go = true;
  Step(2);
  Log heard{"Player.Stay(Zone)"};
  heard.insert(heard.end(), GetParam().heard.begin(), GetParam().heard.end());
  EXPECT_EQ(TakeLog(), heard);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingOnStayTest, ::testing::ValuesIn(kWaysToGo),
                         [](const auto& info) { return std::string(info.param.name); });

// A hearer of the zone deactivates the zone in its stay: the zone's hearers after it are told
// nothing more.
TEST_F(TriggerTest, AStayThatDeactivatesItsOwnObjectEndsItsSidesStays) {
  zone.AddComponent<TakeAwayOnStay>().take = [&] { zone.SetActive(false); };
  Listen(zone);
  Step(2);
  TakeLog();
  zone.GetComponent<TakeAwayOnStay>()->go = true;
  Step(2);
  EXPECT_EQ(TakeLog(), (Log{"Player.Stay(Zone)", "Zone.Stay(Player)", "Player.Exit(Zone)"}));
}

TEST_F(TriggerTest, ReenabledColliderEntersAgain) {
  Step();
  zoneCollider->SetEnabled(false);
  Step();
  TakeLog();
  zoneCollider->SetEnabled(true);
  Step();
  EXPECT_EQ(TakeLog(), (Log{"Player.Enter(Zone)", "Zone.Enter(Player)"}));
}

// The player picks up coins as it touches them: destroying one, deactivating the others
// before they were told, and at last switching its own collider off.
TEST_F(PhysicsTest, HandlersThatDeactivateAndDestroyDuringNotificationsAreSafe) {
  kw::SceneObject& player = Object("Player", {0, 0});
  AddBody(player);
  kw::CircleCollider& body = AddCircle(player, 0.5f);
  kwtest::ContactLog& picker = Listen(player);
  std::vector<kw::Handle<kw::SceneObject>> coins;
  for (int i = 0; i < 4; ++i) {
    kw::SceneObject& coin = Object(("Coin" + std::to_string(i)).c_str(), {0.1f * static_cast<float>(i), 0});
    AddCircle(coin, 0.3f, true);
    Listen(coin);
    coins.emplace_back(coin);
  }
  std::string first;
  picker.onEnter = [&](kw::Collider& other) {
    first = other.gameObject().name();
    world.Destroy(other.gameObject());
    for (const auto& coin : coins)
      if (coin && coin.get() != &other.gameObject()) coin->SetActive(false);
  };
  Step();
  // The destroyed coin heard nothing; it leaves the player at the end of the frame.
  EXPECT_EQ(TakeLog(), (Log{"Player.Enter(" + first + ")", "Player.Exit(" + first + ")"}));
  Step(2);
  EXPECT_EQ(TakeLog(), Log{});

  std::erase_if(coins, [](const auto& c) { return !c; });
  ASSERT_EQ(coins.size(), 3u);
  for (const auto& coin : coins) coin->SetActive(true);
  picker.onEnter = [&](kw::Collider& other) { other.gameObject().SetActive(false); };
  Step();
  Log log = TakeLog();
  ASSERT_EQ(log.size(), 6u);
  for (std::size_t i = 0; i < log.size(); i += 2) {  // each coin leaves as soon as it is entered
    EXPECT_EQ(log[i].substr(0, 13), "Player.Enter(");
    EXPECT_EQ(log[i + 1], "Player.Exit(" + log[i].substr(13));
  }

  coins[0]->SetActive(true);
  picker.onEnter = [&](kw::Collider&) { body.SetEnabled(false); };
  Step();
  // The coin was never told of the enter, so it hears no exit either.
  const std::string name = coins[0]->name();
  EXPECT_EQ(TakeLog(), (Log{"Player.Enter(" + name + ")", "Player.Exit(" + name + ")"}));
  Step();
  EXPECT_EQ(TakeLog(), Log{});
}

// An enemy whose body is on its root and whose trigger area is a child, and the player standing
// in that area. Whatever takes the area away, every side that heard the enter hears the exit,
// through the behaviours still active and enabled: the enemy root too.
enum class TakeAway { DisableArea, RemoveArea, DeactivateArea, DestroyArea, DeactivateEnemy, DestroyEnemy };
struct TakeAwayCase {
  const char* name;
  TakeAway how;
  Log heard;
};

class OwnerSideExitTest : public PhysicsTest, public ::testing::WithParamInterface<TakeAwayCase> {};

TEST_P(OwnerSideExitTest, ExitsReachTheSameSidesAsTheEnter) {
  kw::SceneObject& player = Object("Player", {0, 0});
  AddBody(player);
  AddCircle(player, 0.5f);
  Listen(player);
  kw::SceneObject& enemy = Object("Enemy", {3, 0});
  AddBody(enemy, BodyType::Kinematic);
  Listen(enemy);
  kw::SceneObject& area = Object("Hitbox", {0, 0}, &enemy.transform());  // over the player
  kw::CircleCollider& collider = AddCircle(area, 1, true);
  Listen(area);
  Step(2);
  ASSERT_EQ(TakeLog(), (Log{"Player.Enter(Hitbox)", "Hitbox.Enter(Player)", "Enemy.Enter(Player)", "Player.Stay(Hitbox)",
                            "Hitbox.Stay(Player)", "Enemy.Stay(Player)"}));
  switch (GetParam().how) {
    case TakeAway::DisableArea: collider.SetEnabled(false); break;
    case TakeAway::RemoveArea: area.RemoveComponent(collider); break;
    case TakeAway::DeactivateArea: area.SetActive(false); break;
    case TakeAway::DestroyArea: world.Destroy(area); break;
    case TakeAway::DeactivateEnemy: enemy.SetActive(false); break;
    case TakeAway::DestroyEnemy: world.Destroy(enemy); break;
  }
  Step(2);
  EXPECT_EQ(TakeLog(), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OwnerSideExitTest,
    ::testing::Values(
        TakeAwayCase{"DisabledArea", TakeAway::DisableArea, {"Player.Exit(Hitbox)", "Hitbox.Exit(Player)", "Enemy.Exit(Player)"}},
        TakeAwayCase{"RemovedArea", TakeAway::RemoveArea, {"Player.Exit(Hitbox)", "Hitbox.Exit(Player)", "Enemy.Exit(Player)"}},
        TakeAwayCase{"DeactivatedArea", TakeAway::DeactivateArea, {"Player.Exit(Hitbox)", "Enemy.Exit(Player)"}},
        TakeAwayCase{"DestroyedArea", TakeAway::DestroyArea, {"Player.Exit(Hitbox)", "Enemy.Exit(Player)"}},
        TakeAwayCase{"DeactivatedEnemy", TakeAway::DeactivateEnemy, {"Player.Exit(Hitbox)"}},
        TakeAwayCase{"DestroyedEnemy", TakeAway::DestroyEnemy, {"Player.Exit(Hitbox)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A trigger area that destroys its own object when entered: the player hears the enter and,
// at the end of the frame, the exit, whichever of the two was made first.
TEST_F(PhysicsTest, BothSidesHearTheEnterWhenOneDestroysItselfOnIt) {
  for (bool zoneFirst : {false, true}) {
    SCOPED_TRACE(zoneFirst ? "zone made first" : "player made first");
    kw::SceneObject& zone = Object("Zone", {0.5f, 0});
    kw::SceneObject& player = Object("Player", {0, 0});
    if (zoneFirst) AddCircle(zone, 1, true);
    AddBody(player);
    AddCircle(player, 0.5f);
    Listen(player);
    if (!zoneFirst) AddCircle(zone, 1, true);
    Listen(zone).onEnter = [&](kw::Collider&) { world.Destroy(zone); };
    Step();
    Log log = TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Zone.Enter(Player)"), 1);
    std::erase(log, "Zone.Enter(Player)");
    EXPECT_EQ(log, (Log{"Player.Enter(Zone)", "Player.Exit(Zone)"}));
    Step();
    EXPECT_EQ(TakeLog(), Log{});
    world.Destroy(player);
    Step();
  }
}

TEST_F(PhysicsTest, CapsuleTouchesOncePerPairThoughItIsMadeOfThreeShapes) {
  kw::SceneObject& tree = Object("Tree", {0, 0});
  AddBody(tree, BodyType::Kinematic);
  auto& capsule = tree.AddComponent<kw::CapsuleCollider>();
  capsule.SetSize({1, 3});
  capsule.SetTrigger(true);
  Listen(tree);
  kw::SceneObject& ball = Object("Ball", {0, 0});  // overlaps the box and both end circles
  AddBody(ball);
  AddCircle(ball, 1.2f);
  Step(2);
  EXPECT_EQ(TakeLog(), (Log{"Tree.Enter(Ball)", "Tree.Stay(Ball)"}));
  capsule.SetOffset({0.2f, 0});  // reshaped in place
  Step();
  EXPECT_EQ(TakeLog(), (Log{"Tree.Stay(Ball)"}));
}

}  // namespace
