/*
 * Drives a huge terror through idling, patrolling and dashing, and checks what a dash does to
 * fruit, other items and entities. A loose red fruit laid near it starts the dash, which is a
 * charge of two seconds followed by a push, five seconds in all. Most tests lay a fruit, step
 * until the state machine reports the dash, and then read positions at times chosen to fall inside
 * one of those phases. The fixture supplies the ground, the item pool and the terror, and the
 * recording entity stands in for whatever gets hit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Body.h"
#include "engine/physics/CircleCollider.h"
#include "engine/scene/SceneObject.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"
#include "game/Entity/FruitTree/RedFruit.h"
#include "game/Entity/GameWorldTest.h"
#include "game/Package/PackageTableItem.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Utilities/FsmManager.h"

namespace {

constexpr int kRedFruitId = 6;
constexpr int kBranchId = 3;

// Remembers who hit it.
class HitRecorder : public GameEntity {
 public:
  // Only takes notes and leaves the health alone. Since a hit of 30 still brings 100 down to 70,
  // the damage is taken off outside this override.
  bool OnHurt(GameEntity* attacker, kw::Vec2 /*direction*/, float damage) override {
    attackers.push_back(attacker);
    damages.push_back(damage);
    return false;
  }
  std::vector<GameEntity*> attackers;
  std::vector<float> damages;
};

// A huge terror at the origin of open ground, and the dropped item pool.
class HugeTerrorTest : public gametest::GameWorldTest {
 protected:
  HugeTerrorTest() {
    world.CreateObject("Ground").AddComponent<kw::NavMeshSurface>().SetRects({{{-15, -15}, {15, 15}}});
    items = world.Instantiate("Prefabs/DroppedItem/DroppedItemManager")->GetComponent<DroppedItemManager>();
    terror = world.Instantiate("Prefabs/Enemy/HugeTerror")->GetComponent<HugeTerrorEnemy>();
    Step();
  }

  std::string State() const { return terror->fsmManager->currentState(); }
  // Takes the first entry of the returned list, which is the one item asked for.
  DroppedItemController& Lay(int id, kw::Vec2 at) {
    return *items->GenerateDroppedItem(PackageTableItemsData::FindTableItem(world.resources(), id), at, 1,
                                       false)[0];
  }
  HitRecorder& MakeEntity(const char* layer, kw::Vec2 at) {
    kw::SceneObject& object = world.CreateObject(std::string("Entity on ") + layer);
    object.SetLayer(*world.settings().LayerFromName(layer));
    object.transform().SetPosition(kw::Vec3(at, 0));
    // Strong damping keeps the entity where it was put while time passes. Tests that want it to
    // move set the damping to 0 first, or its speed would soon be lost.
    object.AddComponent<kw::Body>().SetLinearDamping(10);
    object.AddComponent<kw::CircleCollider>().SetRadius(0.4f);
    auto& entity = object.AddComponent<HitRecorder>();
    entity.mHp = entity.maxHp = 100;
    return entity;
  }
  // Checks the condition after each step, never before the first, so the result is at least 1 on
  // success. Callers compare it with 0 to tell success from the -1 of a timeout.
  int StepUntil(const std::function<bool()>& done, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (done()) return i;
    }
    return -1;
  }
  kw::SceneObject& Light() const { return terror->transform().Find("Light")->gameObject(); }

  DroppedItemManager* items = nullptr;
  HugeTerrorEnemy* terror = nullptr;
};

// Only a loose red fruit in its trigger area starts a dash: not another item, not a fruit
// that still hangs on its tree.
struct FruitCase {
  const char* name;
  int id;
  bool onItsTree;
  bool dashes;
};

class HugeTerrorFruitTest : public HugeTerrorTest, public testing::WithParamInterface<FruitCase> {};

TEST_P(HugeTerrorFruitTest, DashesOnlyAtALooseRedFruit) {
  const FruitCase c = GetParam();
  kw::SceneObject* item = nullptr;
  if (c.onItsTree) {
    kw::SceneObject& fruit = world.CreateObject("Fruit on its tree");
    // The hanging fruit has the tag, the layer, a trigger and the table item of a red fruit, so
    // none of these may be enough to start a dash.
    fruit.SetTag("DroppedItem");
    fruit.SetLayer(*world.settings().LayerFromName("DroppedItem"));
    fruit.transform().SetPosition({3, 0.5f, 0});
    fruit.AddComponent<kw::Body>();
    auto& trigger = fruit.AddComponent<kw::CircleCollider>();
    trigger.SetRadius(0.3f);
    trigger.SetTrigger(true);
    fruit.AddComponent<RedFruit>().tableItem = PackageTableItemsData::FindTableItem(world.resources(), c.id);
    item = &fruit;
  } else {
    item = &Lay(c.id, {3, 0.5f}).gameObject();
  }
  Step(3);
  EXPECT_EQ(State(), c.dashes ? "Dash" : "Idle");
  // The target is checked along with the state: an ignored item must not be noted as a target
  // either.
  EXPECT_EQ(terror->blackBoard.GetValue<kw::SceneObject*>("target"), c.dashes ? item : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Items, HugeTerrorFruitTest,
                         testing::Values(FruitCase{"LooseRedFruit", kRedFruitId, false, true},
                                         FruitCase{"Branch", kBranchId, false, false},
                                         FruitCase{"FruitOnItsTree", kRedFruitId, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HugeTerrorTest, ChargesInTheDarkThenPushesTowardTheFruitThenRests) {
  auto* body = terror->rigidbody.get();
  // A static body cannot be shoved while the terror idles. The dash has to make it dynamic, or the
  // push would not move it.
  EXPECT_EQ(body->bodyType(), kw::BodyType::Static);
  Lay(kRedFruitId, {4, 0});
  ASSERT_GT(StepUntil([&] { return State() == "Dash"; }, 5), 0);
  EXPECT_FALSE(Light().activeSelf());
  EXPECT_EQ(body->bodyType(), kw::BodyType::Dynamic);
  EXPECT_TRUE(terror->blackBoard.GetValue<bool>("isDashing"));
  // The charge: two seconds without a push.
  StepSeconds(1.9f);
  EXPECT_LT(glm::length(kw::Vec2(terror->transform().position())), 0.01f);
  // Then the push, straight at where the fruit lay.
  StepSeconds(0.6f);
  // 1.9 + 0.6 is 2.5 seconds into the dash, so the push has worked for about half a second. The
  // fruit lay on the x axis, hence the tight limit on y.
  const kw::Vec2 moved(terror->transform().position());
  EXPECT_GT(moved.x, 0.1f);
  EXPECT_NEAR(moved.y, 0, 0.05f);
  // The whole dash lasts five seconds; then it idles on a static body, its light back on.
  ASSERT_GT(StepUntil([&] { return State() == "Idle"; }, 200), 0);
  // Five seconds of dash plus the few steps before it began; the tolerance covers those steps.
  EXPECT_NEAR(Now(), 5.1f, 0.1f);
  EXPECT_EQ(body->bodyType(), kw::BodyType::Static);
  EXPECT_TRUE(Light().activeSelf());
  EXPECT_FALSE(terror->blackBoard.GetValue<bool>("isDashing"));
}

TEST_F(HugeTerrorTest, RunsOverTheFruitAndOtherDroppedItemsInItsWay) {
  DroppedItemController& branch = Lay(kBranchId, {2.5f, 0.45f});
  DroppedItemController& fruit = Lay(kRedFruitId, {4.5f, 0.45f});
  // Lies behind the terror, away from the push toward the fruit, and shows that a dash does not
  // clear items everywhere.
  DroppedItemController& aside = Lay(kBranchId, {-3, -3.5f});
  ASSERT_GT(StepUntil([&] { return State() == "Dash"; }, 5), 0);
  StepSeconds(5);
  // Items that were run over are switched off, not destroyed, so the pointers can still be read
  // here.
  for (DroppedItemController* item : {&branch, &fruit})
    EXPECT_FALSE(item->gameObject().activeSelf()) << item->gameObject().name();
  EXPECT_TRUE(aside.gameObject().activeSelf());
}

// While dashing it hurts every entity it runs into on the layers of the player, enemies and
// world objects, with itself as the attacker, even during the charge.
struct LayerCase {
  const char* layer;
  bool hurt;
};

class HugeTerrorHitTest : public HugeTerrorTest, public testing::WithParamInterface<LayerCase> {};

TEST_P(HugeTerrorHitTest, HurtsWhatItRunsIntoWhileDashing) {
  const LayerCase c = GetParam();
  HitRecorder& entity = MakeEntity(c.layer, {3, 0.45f});
  StepSeconds(1.2f);  // past the entity's invincibility
  // The fruit lies off the entity's path along y = 0.45, so it starts the dash without getting
  // between the two.
  Lay(kRedFruitId, {3, 3});
  ASSERT_GT(StepUntil([&] { return State() == "Dash"; }, 5), 0);
  // Still charging: the entity walks into it.
  entity.rigidbody->SetLinearDamping(0);
  // At speed 4 the entity would get from x = 3 to x = -1 within the second below, so it has to
  // meet the terror at the origin.
  entity.rigidbody->SetVelocity({-4, 0});
  StepSeconds(1);
  // The dash began no earlier than 1.2 s and its charge takes 2 s. Before 3.2 s the terror has not
  // been pushed yet, so the contact is the entity's doing.
  ASSERT_LT(Now(), 1.2f + 2);
  if (c.hurt) {
    // Exactly one entry: running into the terror once counts as one hit, even if the bodies stay
    // in touch.
    ASSERT_EQ(entity.attackers.size(), 1u);
    EXPECT_EQ(entity.attackers[0], terror);
    EXPECT_EQ(entity.damages[0], 30);
    EXPECT_EQ(entity.mHp, 70);
  } else {
    EXPECT_TRUE(entity.attackers.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Layers, HugeTerrorHitTest,
                         testing::Values(LayerCase{"Player", true}, LayerCase{"Enemy", true},
                                         LayerCase{"Enemy(AutoLock)", true}, LayerCase{"Entity", true},
                                         LayerCase{"LightTower", true}, LayerCase{"Default", false}),
                         [](const auto& info) {
                           std::string name = info.param.layer;
                           // Test names may not contain brackets, so "Enemy(AutoLock)" becomes
                           // "EnemyAutoLock". The cast is needed because isalnum is undefined for
                           // negative char values.
                           std::erase_if(
                               name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                           return name;
                         });

// The same run-in as in the hit test but without a fruit, which shows that the damage there comes
// from the dash and not from the contact alone.
TEST_F(HugeTerrorTest, CollisionsOutsideADashDoNothing) {
  HitRecorder& entity = MakeEntity("Player", {3, 0.45f});
  StepSeconds(1.2f);
  entity.rigidbody->SetLinearDamping(0);
  entity.rigidbody->SetVelocity({-4, 0});
  StepSeconds(1);
  EXPECT_TRUE(entity.attackers.empty());
  EXPECT_EQ(State(), "Idle");
}

TEST_F(HugeTerrorTest, ASecondFruitReplacesTheTargetButNotTheDirection) {
  Lay(kRedFruitId, {4, 0});
  ASSERT_GT(StepUntil([&] { return State() == "Dash"; }, 5), 0);
  StepSeconds(0.5f);
  DroppedItemController& second = Lay(kRedFruitId, {0, 4});
  Step(3);
  EXPECT_EQ(terror->blackBoard.GetValue<kw::SceneObject*>("target"), &second.gameObject());
  StepSeconds(2.5f);
  // About three seconds into the dash, one of them under the push. Had the direction followed the
  // new target at (0, 4), y would have grown instead of x.
  const kw::Vec2 moved(terror->transform().position());
  EXPECT_GT(moved.x, 0.3f);
  EXPECT_NEAR(moved.y, 0, 0.05f);
  EXPECT_EQ(State(), "Dash");
}

TEST_F(HugeTerrorTest, AFruitAtItsOwnPositionGivesNoPush) {
  Lay(kRedFruitId, {0, 0});
  ASSERT_GT(StepUntil([&] { return State() == "Dash"; }, 5), 0);
  StepSeconds(3.5f);
  // The direction to the fruit has no length here. Normalising it carelessly would give NaN, which
  // would fail this comparison too, as NaN is less than nothing.
  EXPECT_LT(glm::length(kw::Vec2(terror->transform().position())), 0.01f);
}

TEST_F(HugeTerrorTest, PatrolsTowardTheWorldsOriginWhereverItStands) {
  terror->transform().SetPosition({11, -9, 0});
  ASSERT_GT(StepUntil([&] { return State() == "Patrol"; }, 600), 0);
  EXPECT_NEAR(Now(), terror->idleTime, 0.1f);
  // The patrol point is within 5 units of the world's origin, not of the terror, which stands
  // about 14.2 units away.
  EXPECT_LE(glm::length(terror->navMeshAgent->destination()), 5.01f);
  StepSeconds(3.1f);
  EXPECT_EQ(State(), "Idle");
  // From 14.2 units out it must come within about 10.2 during one patrol of roughly three seconds.
  EXPECT_LT(glm::length(kw::Vec2(terror->transform().position())), glm::length(kw::Vec2(11, -9)) - 4);
}

TEST_F(HugeTerrorTest, DiesLeavingATerrorHeart) {
  StepSeconds(1.2f);
  terror->Hurt(nullptr, {0, 0}, terror->maxHp);
  EXPECT_TRUE(terror->isDying);
  int hearts = 0;
  // Counts by table item. The null check comes first because an item in the world may have no
  // table item set.
  for (auto* item : world.FindObjectsOfType<DroppedItemController>())
    if (item->tableItem && item->tableItem->id == 5) ++hearts;
  EXPECT_EQ(hearts, 1);
}

TEST_F(HugeTerrorTest, ABareObjectCarriesOneWithoutHarm) {
  kw::SceneObject& bare = world.CreateObject("Bare");
  HugeTerrorEnemy& lone = bare.AddComponent<HugeTerrorEnemy>();
  Step(3);
  EXPECT_EQ(lone.fsmManager->currentState(), "Idle");
  // The state is forced with no fruit ever seen, so the dash has to cope without a target and
  // without the template's child objects.
  lone.fsmManager->ChangeState("Dash");
  StepSeconds(0.1f);
  lone.fsmManager->ChangeState("Patrol");
  Step(3);
  EXPECT_EQ(lone.fsmManager->currentState(), "Patrol");
}

}  // namespace
