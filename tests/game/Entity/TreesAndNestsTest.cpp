/*
 * Strikes, picks and switches the forest's trees and nests on and off, then reads health,
 * colliders and pool children to see what came of it. Loose items and living woods are counted as
 * active children of their managers' pools, so objects left over from an earlier step stay in the
 * count and some tests take a `before` value first. Timed effects show only once frames are run,
 * 0.02 s each. A newly enabled entity ignores strikes for a while, so tests wait that out before
 * the first Hurt that matters.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/SceneObject.h"
#include "game/Enemy/BadNormalEnemy.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"
#include "game/Enemy/LivingWood/LivingWoodEnemy.h"
#include "game/Entity/DeadTree/DeadTree.h"
#include "game/Entity/ForestWorldTest.h"
#include "game/Entity/FruitTree/FruitTree.h"
#include "game/Entity/FruitTree/RedFruit.h"
#include "game/Entity/WoodNest/WoodNest.h"
#include "game/Player/PlayerHealthController.h"

namespace {

using gametest::kBranchId;
using gametest::kRedFruitId;

// A huge terror as far as the trees can tell: a subclass counts.
class YoungTerror : public HugeTerrorEnemy {};

// gtest builds a new fixture for each test, so the world, its managers and the filled pools are
// never shared between tests.
class TreesAndNestsTest : public gametest::ForestWorldTest {
 protected:
  // The template must exist and carry a T on its root object, since both pointers are dereferenced
  // directly. The position is set before the next frame runs, so fruit that a tree grows a frame
  // later lands around `at`. The copy is made by the world, not taken from the entity pool.
  template <class T>
  T& Place(const std::string& templateName, kw::Vec2 at) {
    kw::SceneObject* object = world.Instantiate("Prefabs/Entity/" + templateName);
    object->transform().SetPosition(kw::Vec3(at, 0));
    return *object->GetComponent<T>();
  }
  // Living woods out of the enemy pool right now.
  int WoodsOut() {
    // Woods waiting in the queue are children of the pool too, but inactive; activeSelf adds 0 for
    // them and 1 for those released.
    int out = 0;
    for (GameObjectPoolObject* wood : AllOf(EnemyPool(), "Enemy/LivingWood"))
      out += wood->gameObject().activeSelf();
    return out;
  }
  // Asks HangsOn for each slot because fruit(i) can go on referring to a fruit that was picked.
  // The result is in slot order, so comparing two results also tells whether a slot got a
  // different fruit.
  std::vector<RedFruit*> Hanging(const FruitTree& tree) {
    std::vector<RedFruit*> hanging;
    for (int i = 0; i < tree.fruitNumber; ++i)
      if (tree.HangsOn(i)) hanging.push_back(tree.fruit(i));
    return hanging;
  }
};

TEST_F(TreesAndNestsTest, OnlyAHugeTerrorsFirstStrikeMakesTheDeadTreeThrowItsWood) {
  struct Case {
    const char* attacker;
    bool throws;
  };
  // The rounds share one world, so branches thrown in one may still lie there in the next. That is
  // why `before` is taken anew in each round.
  for (const Case c : {Case{"none", false}, Case{"player", false}, Case{"enemy", false}, Case{"terror", true},
                       Case{"young terror", true}}) {
    SCOPED_TRACE(c.attacker);
    DeadTree& tree = Place<DeadTree>("DeadTree", {4, 4});
    GameEntity* attacker = nullptr;
    const std::string kind = c.attacker;
    if (kind == "player") attacker = &Attacker<PlayerHealthController>("Player flame");
    if (kind == "enemy") attacker = &Attacker<BadNormalEnemy>("Other enemy");
    if (kind == "terror") attacker = &Attacker<HugeTerrorEnemy>("Terror");
    if (kind == "young terror") attacker = &Attacker<YoungTerror>("Young terror");
    // 1.1 s is 55 frames. Without the wait the strike would fall into the invincible time, and the
    // rounds expecting no wood would pass without testing the attacker.
    WaitOutInvincibility();
    const int before = Lying(kBranchId);
    EXPECT_FLOAT_EQ(tree.resistance, 99999);

    tree.Hurt(attacker, {1, 0}, 2);
    auto* collider = tree.gameObject().GetComponent<kw::CapsuleCollider>();
    EXPECT_EQ(collider->enabled(), !c.throws);
    EXPECT_EQ(tree.mHp, tree.maxHp - (c.throws ? 2 : 0));
    // 48 frames, just short of the one-second delay; the 5 frames further down bring it to 1.06 s,
    // just past it.
    StepSeconds(0.96f);
    EXPECT_EQ(Lying(kBranchId), before);  // the wood comes a second later
    StepSeconds(0.1f);
    EXPECT_EQ(Lying(kBranchId), before + (c.throws ? 5 : 0));

    // Struck again, once the tree can be hit: nothing more.
    WaitOutInvincibility();
    // For a terror the health stays at maxHp - 2, not - 4: the second strike costs nothing either.
    // The 1.2 s afterwards leave time for a second throw to show.
    tree.Hurt(attacker, {1, 0}, 2);
    StepSeconds(1.2f);
    EXPECT_EQ(Lying(kBranchId), before + (c.throws ? 5 : 0));
    EXPECT_EQ(tree.mHp, tree.maxHp - (c.throws ? 2 : 0));
    world.Destroy(tree.gameObject());
    if (attacker) world.Destroy(attacker->gameObject());
  }
}

// The templates: a dash (30) leaves a dead tree standing with its wood thrown out, and a
// fruit tree standing once; the second dash fells the fruit tree.
TEST_F(TreesAndNestsTest, TheTreesOfTheTemplatesOutlastADash) {
  HugeTerrorEnemy& terror = Attacker<HugeTerrorEnemy>("Terror");
  DeadTree& dead = Place<DeadTree>("DeadTree", {4, 4});
  FruitTree& fruit = Place<FruitTree>("FruitTree", {-4, 4});
  WaitOutInvincibility();
  const int before = Lying(kBranchId);
  // Both trees are struck with no frame in between. The 2.5 s that follow cover the dead tree's
  // throw and also outlast the fruit tree's invincibility, so its second dash counts.
  for (GameEntity* tree : {static_cast<GameEntity*>(&dead), static_cast<GameEntity*>(&fruit)}) {
    tree->Hurt(&terror, {1, 0}, 30);
    EXPECT_FALSE(tree->isDying) << tree->gameObject().name();
  }
  StepSeconds(2.5f);
  EXPECT_EQ(Lying(kBranchId), before + dead.droppedItemCount);
  EXPECT_TRUE(dead.gameObject().activeSelf());
  EXPECT_TRUE(fruit.gameObject().activeSelf());
  fruit.Hurt(&terror, {1, 0}, 30);
  EXPECT_TRUE(fruit.isDying) << "a second dash fells it";
}

// With a count of 0 the strike must still register: the collider goes off and the tree is hurt.
// 1.5 s is longer than the throw's delay, so a stray branch would have appeared by then.
TEST_F(TreesAndNestsTest, ADeadTreeWithoutWoodStillLosesItsCollider) {
  DeadTree& tree = Place<DeadTree>("DeadTree", {4, 4});
  tree.droppedItemCount = 0;
  HugeTerrorEnemy& terror = Attacker<HugeTerrorEnemy>("Terror");
  WaitOutInvincibility();
  const int before = Lying(kBranchId);
  tree.Hurt(&terror, {0, 0}, 1);
  StepSeconds(1.5f);
  EXPECT_EQ(Lying(kBranchId), before);
  EXPECT_FALSE(tree.gameObject().GetComponent<kw::CapsuleCollider>()->enabled());
  EXPECT_TRUE(tree.isHurt());
}

TEST_F(TreesAndNestsTest, AFruitTreeGrowsItsFruitAFrameAfterItIsEnabled) {
  FruitTree& tree = Place<FruitTree>("FruitTree", {3, 2});
  EXPECT_TRUE(Hanging(tree).empty());
  Step();
  const std::vector<RedFruit*> fruit = Hanging(tree);
  // Fatal on failure, because the loop below indexes the five entries directly.
  ASSERT_EQ(fruit.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    RedFruit& f = *fruit[static_cast<std::size_t>(i)];
    EXPECT_EQ(f.idx, i);
    EXPECT_TRUE(f.fruitTree.Refers(&tree));
    EXPECT_TRUE(f.isCanPickUp);
    EXPECT_TRUE(f.gameObject().CompareTag("DroppedItem"));
    ASSERT_NE(f.tableItem, nullptr);
    EXPECT_EQ(f.tableItem->id, kRedFruitId);
    // At most 2 units from the tree on each axis: with the tree at (3, 2), x is between 1 and 5
    // and y between 0 and 4.
    const kw::Vec3 p = f.transform().position();
    EXPECT_LE(std::abs(p.x - 3), 2);
    EXPECT_LE(std::abs(p.y - 2), 2);
  }
}

TEST_F(TreesAndNestsTest, APickedFruitGrowsAgainInItsSlotOnlyWhileTheTreeIsActive) {
  FruitTree& tree = Place<FruitTree>("FruitTree", {3, 2});
  tree.delayTime = 2;
  Step();
  RedFruit* third = tree.fruit(3);
  ASSERT_NE(third, nullptr);
  third->PickUp();
  ASSERT_EQ(store.count(), 1u);
  // 1.2 s after the pick the slot is still empty; another second makes 2.2 s, past the delay of 2.
  StepSeconds(1.2f);
  EXPECT_FALSE(tree.HangsOn(3));
  EXPECT_EQ(Hanging(tree).size(), 4u);
  StepSeconds(1);
  ASSERT_TRUE(tree.HangsOn(3));
  EXPECT_EQ(Hanging(tree).size(), 5u);
  EXPECT_EQ(tree.fruit(3)->idx, 3);

  // Picked while the tree is switched off: nothing grows, also once it is back.
  RedFruit* first = tree.fruit(0);
  // The order matters: the pick has to happen while the tree is inactive, so that no regrowth is
  // started for slot 0.
  tree.gameObject().SetActive(false);
  first->PickUp();
  tree.gameObject().SetActive(true);  // a fresh set of five grows; slot 0's pick is forgotten
  Step();
  ASSERT_EQ(Hanging(tree).size(), 5u);
  const std::vector<RedFruit*> fresh = Hanging(tree);
  // Longer than the delay of 2 s. The lists hold pointers, so a late regrowth putting another
  // fruit into slot 0 would make them differ.
  StepSeconds(3);
  EXPECT_EQ(Hanging(tree), fresh);
}

TEST_F(TreesAndNestsTest, AHugeTerrorsStrikeDissolvesOnlyTheFruitStillHangingOnTheTree) {
  FruitTree& tree = Place<FruitTree>("FruitTree", {3, 2});
  FruitTree& other = Place<FruitTree>("FruitTree", {-6, 2});
  PlayerHealthController& flame = Attacker<PlayerHealthController>("Player flame");
  HugeTerrorEnemy& terror = Attacker<HugeTerrorEnemy>("Terror");
  Step();
  // Slot 1's fruit is picked, goes back to the pool and grows on the other tree.
  RedFruit* picked = tree.fruit(1);
  picked->PickUp();
  StepSeconds(1.1f);
  ASSERT_FALSE(picked->gameObject().activeSelf());
  // Switching the other tree off and on makes it grow a new set. The picked fruit is already back
  // in the pool by then, and the pool hands out the longest waiting object first.
  other.gameObject().SetActive(false);
  other.gameObject().SetActive(true);
  StepUntil([&] { return other.HangsOn(0) && picked->fruitTree.Refers(&other); }, 10);
  ASSERT_TRUE(picked->fruitTree.Refers(&other)) << "the pool hands the picked fruit to the other tree";
  // Slot 1 and the fruit now disagree: the slot points at the fruit, the fruit at the other tree.
  // The four hanging fruits counted below show that HangsOn does not go by the slot alone.
  ASSERT_EQ(tree.fruit(1), picked);  // the slot still refers to it
  WaitOutInvincibility();

  tree.Hurt(&flame, {1, 0}, 5);  // the player's strikes are ignored
  EXPECT_EQ(tree.mHp, tree.maxHp);
  EXPECT_EQ(Hanging(tree).size(), 4u);

  const std::vector<RedFruit*> onOther = Hanging(other);
  // Follows the player's strike without a wait, so an ignored strike must not start the invincible
  // time.
  tree.Hurt(&terror, {1, 0}, 5);
  EXPECT_EQ(tree.mHp, tree.maxHp - 5);
  EXPECT_FALSE(tree.gameObject().GetComponent<kw::CapsuleCollider>()->enabled());
  StepSeconds(1.6f);
  EXPECT_TRUE(Hanging(tree).empty());
  EXPECT_EQ(Hanging(other), onOther);  // the reused fruit hangs on where it is
  EXPECT_TRUE(picked->gameObject().activeSelf());

  // The collider comes back only when the tree is enabled again.
  StepSeconds(2);
  EXPECT_FALSE(tree.gameObject().GetComponent<kw::CapsuleCollider>()->enabled());
  tree.gameObject().SetActive(false);
  tree.gameObject().SetActive(true);
  EXPECT_TRUE(tree.gameObject().GetComponent<kw::CapsuleCollider>()->enabled());
}

// Living woods out after each strike: none 0, terror 5, player 7, player again 7, terror 12.
// Health goes 36, 36, 36, 32, as only the terror's strikes cost any.
TEST_F(TreesAndNestsTest, TheNestReleasesLivingWoodsOnThePlayersFirstStrikeAndEveryStrikeOfAHugeTerror) {
  WoodNest& nest = Place<WoodNest>("WoodNest", {5, -3});
  nest.normalWoods = 2;
  nest.maxWoods = 3;
  PlayerHealthController& flame = Attacker<PlayerHealthController>("Player flame");
  HugeTerrorEnemy& terror = Attacker<HugeTerrorEnemy>("Terror");
  WaitOutInvincibility();
  EXPECT_FLOAT_EQ(nest.resistance, 99999);

  // A strike without an attacker releases nothing and must not make the nest invincible, since the
  // terror strikes right after it.
  nest.Hurt(nullptr, {1, 0}, 1);
  EXPECT_EQ(WoodsOut(), 0);

  nest.Hurt(&terror, {1, 0}, 4);  // a huge terror first: allWoods, and it hurts
  EXPECT_EQ(WoodsOut(), 5);
  EXPECT_EQ(nest.mHp, 36);
  // Checked before another frame runs, while the woods are still where they were released: within
  // 1 unit of the nest.
  for (GameObjectPoolObject* wood : AllOf(EnemyPool(), "Enemy/LivingWood")) {
    if (!wood->gameObject().activeSelf()) continue;
    EXPECT_LE(glm::distance(kw::Vec2(wood->transform().position()), kw::Vec2(5, -3)), 1.0f);
  }
  WaitOutInvincibility();

  // The terror's earlier strike has not used up the player's first one. It adds normalWoods, 2,
  // and marks the nest as hurt although its health stays the same.
  nest.Hurt(&flame, {1, 0}, 4);  // still the player's first strike
  EXPECT_EQ(WoodsOut(), 7);
  EXPECT_EQ(nest.mHp, 36);
  EXPECT_TRUE(nest.isHurt());
  WaitOutInvincibility();
  nest.Hurt(&flame, {1, 0}, 4);
  EXPECT_EQ(WoodsOut(), 7);

  nest.Hurt(&terror, {1, 0}, 4);
  EXPECT_EQ(WoodsOut(), 12);
  EXPECT_EQ(nest.mHp, 32);
  EXPECT_EQ(nest.gameObject().GetComponent<LivingWoodEnemy>(), nullptr);
}

TEST_F(TreesAndNestsTest, TheEntityPoolHoldsEveryEntityTemplateEachQueuedOnce) {
  GameObjectPool& pool = EntityPool();
  for (const char* type : {"Entity/DeadTree", "Entity/FruitTree", "Entity/RedFruit", "Entity/WoodNest"}) {
    SCOPED_TRACE(type);
    EXPECT_NE(std::find(pool.prefabTypes.begin(), pool.prefabTypes.end(), type), pool.prefabTypes.end());
    const auto made = AllOf(pool, type);
    ASSERT_EQ(made.size(), 5u);
    // Trees send themselves back when they are switched off, as the pool switches them off.
    for (GameObjectPoolObject* marker : made) EXPECT_EQ(TimesQueued(pool, type, marker), 1);
  }

  GameObjectPoolObject* fruit = entities->SummonEntity("RedFruit", {2.5f, -1});
  ASSERT_NE(fruit, nullptr);
  EXPECT_TRUE(fruit->gameObject().activeSelf());
  EXPECT_EQ(fruit->transform().position(), kw::Vec3(2.5f, -1, 0));
  EXPECT_NE(fruit->gameObject().GetComponent<RedFruit>(), nullptr);
  // Nothing has asked for a fruit yet, so the pool gives the first one it made.
  EXPECT_EQ(fruit, AllOf(pool, "Entity/RedFruit").front());
  EXPECT_EQ(entities->SummonEntity("NoSuchEntity", {0, 0}), nullptr);

  // A second manager does not replace the first. It is removed together with its pool, which is
  // looked for only after a frame has run.
  kw::SceneObject& second = world.CreateObject("EntityManager (2)");
  second.AddComponent<EntityManager>();
  EXPECT_EQ(EntityManager::instance(), entities);
  Step();
  EXPECT_EQ(second.GetComponent<EntityManager>(), nullptr);
  EXPECT_EQ(second.GetComponent<GameObjectPool>(), nullptr);
}

}  // namespace
