/*
 * Exercises the object pool on small fixture templates: filling in the first frame, handing out,
 * returning and failing to create. Each type has its own queue of inactive copies, which are
 * children of the pool's object; GetObject takes from the front, or creates a copy when the queue
 * is empty, and ReturnObject puts one at the back. Since the fill runs in the first frame, tests
 * set prefabTypes before calling Frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/Utilities/GameObjectPool.h"
#include "game/Utilities/GameObjectPoolObject.h"

namespace {

class GameObjectPoolTest : public testing::Test {
 protected:
  // Runs after the members below are built, when the world already holds the registry's address.
  // The types only have to be registered before the first template is loaded.
  GameObjectPoolTest() { RegisterGameComponents(registry); }

  // The markers of the pool object's children, in creation order.
  std::vector<GameObjectPoolObject*> Children() const {
    // A child without a marker would appear as a null entry, not be skipped, so the size equals
    // the child count.
    std::vector<GameObjectPoolObject*> out;
    for (std::size_t i = 0; i < owner.transform().childCount(); ++i)
      out.push_back(owner.transform().GetChild(i)->gameObject().GetComponent<GameObjectPoolObject>());
    return out;
  }

  // Declaration order matters: the world takes the registry's address, the owner is created in the
  // world and the pool on the owner. Destruction runs the other way round.
  kw::ComponentRegistry registry;
  kw::World world{{&registry, {KW_FIXTURES_DIR "/game"}, 0}};
  kw::SceneObject& owner = world.CreateObject("Pools");
  GameObjectPool& pools = owner.AddComponent<GameObjectPool>();
};

TEST_F(GameObjectPoolTest, FillsEachListedTypeOnceBeforeItsFirstFrame) {
  // The crate is listed twice but filled once: two queues of 5 make the 10 children counted at the
  // end.
  pools.prefabTypes = {"Test/Crate", "Test/Barrel", "Test/Crate"};
  EXPECT_TRUE(pools.pool.empty());
  world.Frame(0.02f);

  ASSERT_EQ(pools.pool.size(), 2u);
  for (const std::string type : {"Test/Crate", "Test/Barrel"}) {
    ASSERT_EQ(pools.pool[type].size(), 5u) << type;
    for (const auto& queued : pools.pool[type]) {
      ASSERT_TRUE(queued) << type;
      EXPECT_FALSE(queued->gameObject().activeSelf());
      EXPECT_EQ(queued->transform().parent(), &owner.transform());
      EXPECT_EQ(queued->pool.get(), &pools);
      EXPECT_EQ(queued->type, type);
    }
  }
  EXPECT_EQ(owner.transform().childCount(), 10u);
}

TEST_F(GameObjectPoolTest, HandsOutInCreationOrderThenCreatesMore) {
  pools.prefabTypes = {"Test/Crate"};
  world.Frame(0.02f);
  const std::vector<GameObjectPoolObject*> created = Children();
  ASSERT_EQ(created.size(), 5u);

  // Five requests empty the queue, so the sixth has to create a copy. That one goes straight to
  // the caller, still inactive, and the queue stays empty.
  for (GameObjectPoolObject* expected : created) EXPECT_EQ(pools.GetObject("Test/Crate"), expected);
  GameObjectPoolObject* sixth = pools.GetObject("Test/Crate");
  ASSERT_NE(sixth, nullptr);
  EXPECT_EQ(Children().size(), 6u);
  EXPECT_EQ(Children().back(), sixth);
  EXPECT_FALSE(sixth->gameObject().activeSelf());
  EXPECT_EQ(sixth->type, "Test/Crate");
  EXPECT_TRUE(pools.pool["Test/Crate"].empty());
}

TEST_F(GameObjectPoolTest, ReturnedObjectComesBackLastInactiveWhereItWasLeft) {
  pools.prefabTypes = {"Test/Crate"};
  world.Frame(0.02f);
  GameObjectPoolObject* crate = pools.GetObject("Test/Crate");
  crate->gameObject().SetActive(true);
  crate->transform().SetPosition(kw::Vec3(3, 4, 0));
  world.Frame(0.02f);
  crate->ReturnObject();
  EXPECT_FALSE(crate->gameObject().activeSelf());

  // The four crates never handed out come first; the returned one is fifth. It keeps its position
  // (3, 4), so whoever takes it has to place and activate it.
  for (int i = 0; i < 4; ++i) EXPECT_NE(pools.GetObject("Test/Crate"), crate);
  EXPECT_EQ(pools.GetObject("Test/Crate"), crate);
  EXPECT_FALSE(crate->gameObject().activeSelf());
  EXPECT_EQ(crate->transform().position(), kw::Vec3(3, 4, 0));
  EXPECT_EQ(crate->transform().parent(), &owner.transform());
}

// The early request creates a single crate, and the fill then leaves that type out: 1 crate and 5
// barrels make 6 children.
TEST_F(GameObjectPoolTest, TypeRequestedBeforeTheFirstFrameIsNeverFilled) {
  pools.prefabTypes = {"Test/Crate", "Test/Barrel"};
  ASSERT_NE(pools.GetObject("Test/Crate"), nullptr);
  world.Frame(0.02f);
  EXPECT_TRUE(pools.pool["Test/Crate"].empty());
  EXPECT_EQ(pools.pool["Test/Barrel"].size(), 5u);
  EXPECT_EQ(owner.transform().childCount(), 6u);
}

TEST_F(GameObjectPoolTest, ReturningUnderAnUnseenTypeMakesItsQueue) {
  GameObjectPoolObject* crate = pools.GetObject("Test/Crate");
  crate->gameObject().SetActive(true);
  // The queue is chosen by the name passed in, not by the marker's own type. The request below
  // needs no template called Test/Spare, because the queue is not empty.
  pools.ReturnObject("Test/Spare", crate);
  EXPECT_FALSE(crate->gameObject().activeSelf());
  ASSERT_EQ(pools.pool["Test/Spare"].size(), 1u);
  EXPECT_EQ(pools.GetObject("Test/Spare"), crate);
}

TEST_F(GameObjectPoolTest, TemplateMissingOrWithoutMarkerGivesNothingAndOneError) {
  struct Case {
    std::string type;
    std::string named;  // what the error line names
    std::size_t againErrors;  // logged when the pool is asked again: a failed load is not told twice
  };
  // Test/Missing cannot be loaded, which is logged once and not again. Test/Rock loads but has no
  // marker, so each new attempt logs an error.
  for (const Case& c : {Case{"Test/Missing", "Prefabs/Test/Missing", 0}, Case{"Test/Rock", "Test/Rock", 1}}) {
    SCOPED_TRACE(c.type);
    // Each case gets a pool of its own, because a pool fills only before its first frame.
    kw::SceneObject& holder = world.CreateObject("Holder");
    auto& pool = holder.AddComponent<GameObjectPool>();
    pool.prefabTypes = {c.type};
    kw::LogCapture log;
    world.Frame(0.02f);  // the pre-fill gives up at the first failure
    EXPECT_EQ(log.Count(kw::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(kw::LogLevel::Error, c.named));

    log.Clear();
    EXPECT_EQ(pool.GetObject(c.type), nullptr);
    EXPECT_EQ(log.Count(kw::LogLevel::Error), c.againErrors);
    // The failed type still has a queue, just an empty one.
    ASSERT_TRUE(pool.pool.contains(c.type));
    EXPECT_TRUE(pool.pool[c.type].empty());
    // The markerless copy is gone only after a frame has run, so the children are counted after
    // it.
    world.Frame(0.02f);
    EXPECT_EQ(holder.transform().childCount(), 0u);  // a copy without marker is destroyed
  }
}

TEST_F(GameObjectPoolTest, MarkerOfAGonePoolOnlyDeactivates) {
  GameObjectPoolObject* crate = pools.GetObject("Test/Crate");
  crate->gameObject().SetActive(true);
  // Destroys only the pool component. Its object stays, and with it the crate, whose reference to
  // the pool turns empty.
  world.Destroy(pools);
  world.Frame(0.02f);
  EXPECT_FALSE(crate->pool);
  crate->ReturnObject();
  EXPECT_FALSE(crate->gameObject().activeSelf());
}

TEST_F(GameObjectPoolTest, TemplateSetsTheEditorFields) {
  kw::SceneObject* made = world.Instantiate("Prefabs/Test/CratePool");
  ASSERT_NE(made, nullptr);
  auto* fromTemplate = made->GetComponent<GameObjectPool>();
  ASSERT_NE(fromTemplate, nullptr);
  world.Frame(0.02f);
  // Two copies, not the 5 that the other tests get from a pool with its fields untouched.
  EXPECT_EQ(fromTemplate->pool["Test/Crate"].size(), 2u);
  EXPECT_EQ(made->transform().childCount(), 2u);
}

// A derived pool decides how copies are made; the base's requests go through it.
class CountingPool : public GameObjectPool {
 public:
  std::vector<std::pair<std::string, int>> requests;

 protected:
  void CreateObject(const std::string& type, int num) override {
    // Noted before the base creates anything, so a failed creation would be listed as well.
    requests.emplace_back(type, num);
    GameObjectPool::CreateObject(type, num);
  }
};

// The fill asks for 2 in one call, the first two requests use them up, and the third creates 1
// more: (Test/Barrel, 2), then (Test/Barrel, 1).
TEST_F(GameObjectPoolTest, FillingAndRequestsCreateThroughTheDerivedPool) {
  auto& counting = world.CreateObject("Weapons").AddComponent<CountingPool>();
  counting.prefabTypes = {"Test/Barrel"};
  counting.summonCount = 2;
  world.Frame(0.02f);
  counting.GetObject("Test/Barrel");
  counting.GetObject("Test/Barrel");
  counting.GetObject("Test/Barrel");
  EXPECT_EQ(counting.requests,
            (std::vector<std::pair<std::string, int>>{{"Test/Barrel", 2}, {"Test/Barrel", 1}}));
}

}  // namespace
