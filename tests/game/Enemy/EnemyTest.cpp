/*
 * Checks a plain enemy's hit point label and what becomes of weapons stuck in it, then the manager
 * that summons enemies from a pool. The enemy tests change one enemy directly and read its child
 * objects back. The manager tests add the component to an empty object and take a step before they
 * look at its pool, its single instance or its debug overlay.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Body.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/SceneObject.h"
#include "game/Enemy/BadNormalEnemy.h"
#include "game/Enemy/EnemyManager.h"
#include "game/Utilities/GameObjectPool.h"
#include "game/Weapon/WeaponWorldTest.h"

namespace {

using gametest::kSpearId;

class EnemyTest : public gametest::WeaponWorldTest {
 protected:
  std::string Label(const BadNormalEnemy& enemy) {
    return enemy.transform().Find("Canvas/HealthPoint")->gameObject().GetComponent<kw::TextLabel>()->text;
  }
};

TEST_F(EnemyTest, LabelShowsHitPointsAfterEveryHit) {
  BadNormalEnemy& enemy = MakeEnemy({3, 0});
  // Blanking the text first shows that the step itself writes the label, since a text left over
  // from the template would pass as well.
  enemy.transform().Find("Canvas/HealthPoint")->gameObject().GetComponent<kw::TextLabel>()->text = "";
  Step();
  EXPECT_EQ(Label(enemy), "100/100");
  WaitOutInvincibility();
  enemy.Hurt(nullptr, {0, 0}, 30);
  EXPECT_EQ(enemy.mHp, 70);
  EXPECT_EQ(Label(enemy), "70/100");
  WaitOutInvincibility();
  // Health is not clamped at zero: 70 - 70.5 gives -0.5, and the label shows it as it is while the
  // enemy is already dying.
  enemy.Hurt(nullptr, {0, 0}, 70.5f);
  EXPECT_EQ(Label(enemy), "-0.5/100");
  EXPECT_TRUE(enemy.isDying);
}

TEST_F(EnemyTest, SwitchedOffEnemyReleasesEveryStuckWeapon) {
  BadNormalEnemy& enemy = MakeEnemy({3, 0});
  std::vector<WeaponBasic*> stuck;
  for (int i = 0; i < 3; ++i) {
    WeaponBasic& spear = Throw(kSpearId, {1, 0});
    ASSERT_GT(StepUntil([&] { return !spear.isFlying(); }), 0);
    stuck.push_back(&spear);
  }
  const std::string kind = Record(kSpearId).weaponPrefab;
  ASSERT_EQ(enemy.transform().Find("WeaponPool")->childCount(), 3u);
  // Counted after the throws, so that any spear the switch-off put into the queue would show up as
  // a larger number.
  const std::size_t queued = manager->pool[kind].size();

  enemy.gameObject().SetActive(false);
  EXPECT_EQ(enemy.transform().Find("WeaponPool")->childCount(), 0u);
  for (WeaponBasic* spear : stuck) {
    EXPECT_FALSE(spear->gameObject().activeSelf());
    EXPECT_EQ(spear->gameObject().GetComponent<kw::Body>()->bodyType(), kw::BodyType::Dynamic);
    EXPECT_EQ(spear->transform().parent(), &manager->transform());
    // The released spears go back under the manager, inactive and dynamic again, but they are not
    // entered in the queue.
    EXPECT_EQ(Queued(kind, *spear), 0);
  }
  EXPECT_EQ(manager->pool[kind].size(), queued);

  // Enabled again, it brings none back; the pool hands out the queued spears, then new ones.
  enemy.gameObject().SetActive(true);
  EXPECT_EQ(enemy.transform().Find("WeaponPool")->childCount(), 0u);
  // Draws one more than the queue holds, so the last draw has to be served from beyond it; no draw
  // may return a spear that was stuck.
  for (std::size_t i = 0; i < queued + 1; ++i) {
    WeaponBasic& next = Weapon(kSpearId);
    EXPECT_EQ(std::count(stuck.begin(), stuck.end(), &next), 0);
  }
}

class EnemyManagerTest : public EnemyTest {
 protected:
  EnemyManager& MakeManager() {
    kw::SceneObject& object = world.CreateObject("EnemyManager");
    return object.AddComponent<EnemyManager>();
  }
};

TEST_F(EnemyManagerTest, SummonsFromAPoolOfEveryEnemyTemplate) {
  EnemyManager& enemies = MakeManager();
  Step();
  auto* pool = enemies.gameObject().GetComponent<GameObjectPool>();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->summonCount, 5);
  EXPECT_NE(std::find(pool->prefabTypes.begin(), pool->prefabTypes.end(), "Enemy/BadNormalEnemy"),
            pool->prefabTypes.end());
  ASSERT_EQ(pool->pool["Enemy/BadNormalEnemy"].size(), 5u);

  std::vector<GameObjectPoolObject*> summoned;
  // The pool starts with five, so the sixth summon shows that it grows when it runs out. No
  // earlier enemy may be handed out twice.
  for (int i = 0; i < 6; ++i) {
    GameObjectPoolObject* enemy = enemies.SummonEnemy("BadNormalEnemy", {2, 3});
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->gameObject().activeSelf());
    EXPECT_EQ(kw::Vec2(enemy->transform().position()), kw::Vec2(2, 3));
    EXPECT_EQ(std::count(summoned.begin(), summoned.end(), enemy), 0);
    summoned.push_back(enemy);
  }
  EXPECT_EQ(enemies.SummonEnemy("NoSuchEnemy", {0, 0}), nullptr);
}

TEST_F(EnemyManagerTest, SecondManagerRemovesItself) {
  EnemyManager& first = MakeManager();
  // Keeps the object and not the manager, because the component is expected to be gone after the
  // step while its object stays.
  kw::SceneObject& second = MakeManager().gameObject();
  Step();
  EXPECT_EQ(EnemyManager::instance(), &first);
  EXPECT_EQ(second.GetComponent<EnemyManager>(), nullptr);
  EXPECT_EQ(second.GetComponent<GameObjectPool>(), nullptr);
}

TEST_F(EnemyManagerTest, OverlayShowsTheListedEnemyCount) {
  EnemyManager& enemies = MakeManager();
  Step();
  kw::DebugOverlay overlay;
  overlay.Collect(world);
  // The label is found by its place on the screen, as its text is what changes.
  auto label = std::find_if(overlay.labels().begin(), overlay.labels().end(),
                            [](const kw::OverlayLabel& l) { return l.rect.x == 800 && l.rect.y == 20; });
  ASSERT_NE(label, overlay.labels().end());
  EXPECT_EQ(label->text, "0");
  EXPECT_EQ(label->rect.width, 200);
  EXPECT_EQ(label->rect.height, 100);

  enemies.aliveEnemies.push_back(&MakeEnemy({1, 1}));
  enemies.aliveEnemies.push_back(&MakeEnemy({2, 1}));
  overlay.Collect(world);
  // Searched afresh after the second collection. The first match now has to read 2, so old labels
  // must not stay in front of the new ones.
  label = std::find_if(overlay.labels().begin(), overlay.labels().end(),
                       [](const kw::OverlayLabel& l) { return l.rect.x == 800 && l.rect.y == 20; });
  ASSERT_NE(label, overlay.labels().end());
  EXPECT_EQ(label->text, "2");
}

}  // namespace
