#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"
#include "game/Entity/GameWorldTest.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Utilities/FsmManager.h"

namespace {

// The game scene with the forest map, after its first frame.
class FullMapTest : public gametest::GameWorldTest {
 protected:
  void SetUp() override {
    kw::LogCapture log;
    ASSERT_TRUE(world.LoadScene(1));
    Step();
    for (const kw::LogRecord& r : log.records())
      if (r.level == kw::LogLevel::Error) errors.push_back(r.message);
    mesh = kw::NavigationSystem::Of(world).navMesh();
    ASSERT_NE(mesh, nullptr);
  }

  kw::Vec2 At(const kw::Transform& t) const { return {t.position().x, t.position().y}; }
  std::vector<const kw::Transform*> Children(const std::string& path) {
    std::vector<const kw::Transform*> out;
    if (kw::SceneObject* parent = world.Find(path))
      for (std::size_t i = 0; i < parent->transform().childCount(); ++i)
        out.push_back(parent->transform().GetChild(i));
    return out;
  }
  static kw::Vec2 start() { return {0, 0}; }
  bool Walkable(kw::Vec2 from, kw::Vec2 to) const { return !mesh->FindPath(from, to, 1.5f).empty(); }
  template <class F>
  bool StepUntilDone(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  std::vector<std::string> errors;
  const kw::NavMesh* mesh = nullptr;
};

TEST_F(FullMapTest, LoadsWithoutErrorsAndHasWhatTheGameLooksUp) {
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Children("DroppedItemPoint").size(), 3u);
  const auto loop = Children("LightTowerWayPoint");
  ASSERT_GE(loop.size(), 3u);
  EXPECT_EQ(loop.front()->gameObject().tag(), "Stop") << "the tower starts resting at its first stop";
  for (const char* name : {"TelePoint", "Spark", "LightTower", "Traveler", "HugeTerror", "LightHouse"})
    EXPECT_NE(world.Find(name), nullptr) << name;
  EXPECT_GE(world.FindObjectsWithTag("LightHouseWayPoint").size(), 3u);
}

TEST_F(FullMapTest, TheWayFromTheStartReachesEveryPlaceAndTheTowerReachesTheSpark) {
  const kw::Vec2 start(0, 0), hollow = At(world.Find("HugeTerror")->transform());
  for (const kw::Transform* stop : Children("LightTowerWayPoint"))
    EXPECT_TRUE(Walkable(start, At(*stop))) << "the tower's loop at " << stop->gameObject().name();
  // Everything lies on the way from the start, or in the huge terror's hollow behind its roots.
  for (const char* layer : {"Map/Forest/World", "Map/Forest/Items", "Map/Forest/Enemies"})
    for (const kw::Transform* place : Children(layer))
      EXPECT_TRUE(Walkable(start, At(*place)) || Walkable(hollow, At(*place)))
          << place->gameObject().name() << " in " << layer;
  // The spark's room is reached only through the tower: inside, the way leads to the spark.
  const kw::Vec2 tele = At(world.Find("TelePoint")->transform()),
                 spark = At(world.Find("Spark")->transform());
  EXPECT_TRUE(Walkable(tele, spark));
  EXPECT_FALSE(Walkable(start, tele));
}

TEST_F(FullMapTest, TheHugeTerrorsHollowIsClosedToItByRootsThePlayerWalksOver) {
  // Its patrols head for the origin: the roots across the mouth keep it home.
  const kw::Vec2 terror = At(world.Find("HugeTerror")->transform());
  EXPECT_FALSE(Walkable(terror, {0, 0}));
  EXPECT_TRUE(Walkable(terror, terror + kw::Vec2(4, 0)));
  // No wall stands on the roots (the cells west of the path's end at (-34, 27)) but the
  // barrier on "Roots", a layer that meets the creatures and not the player: it stops the
  // terror's dash.
  const kw::Vec2 roots(-35, 27);
  const int rootsLayer = world.settings().LayerFromName("Roots").value_or(-1);
  int barriers = 0;
  for (const kw::Transform* wall : Children("Map/Forest/Walls")) {
    const kw::BoxCollider* box = wall->gameObject().GetComponent<kw::BoxCollider>();
    ASSERT_NE(box, nullptr);
    const kw::Vec2 d = glm::abs(roots - At(*wall)), half = box->size() / 2.0f;
    if (!(d.x < half.x && d.y < half.y)) continue;
    EXPECT_EQ(wall->gameObject().layer(), rootsLayer) << wall->gameObject().name() << " stands on the roots";
    ++barriers;
  }
  EXPECT_EQ(barriers, 1);
  const int player = *world.settings().LayerFromName("Player"), enemy = *world.settings().LayerFromName("Enemy");
  EXPECT_FALSE(world.settings().LayersCollide(rootsLayer, player));
  EXPECT_TRUE(world.settings().LayersCollide(rootsLayer, enemy));
  EXPECT_TRUE(Walkable(start(), {-33, 27})) << "the path reaches the roots";
}

// The terror stays home: a fruit dropped beyond the roots draws its dash, and the roots stop
// it; set down outside, it walks back in over them.
TEST_F(FullMapTest, TheHugeTerrorStaysInItsHollow) {
  kw::SceneObject& terror = *world.Find("HugeTerror");
  auto* enemy = terror.GetComponent<HugeTerrorEnemy>();
  ASSERT_NE(enemy, nullptr);
  const kw::Vec2 home = At(terror.transform());
  auto* body = terror.GetComponent<kw::Body>();
  body->SetPosition({-38, 27});
  StepSeconds(1.2f);  // past its invincibility
  auto* items = DroppedItemManager::instance();
  const PackageTableItem* fruit = PackageTableItemsData::FindTableItem(world.resources(), 6);
  ASSERT_FALSE(items->GenerateDroppedItem(fruit, {-33, 27}, 1, false).empty());
  ASSERT_TRUE(StepUntilDone([&] { return enemy->fsmManager->currentState() == "Dash"; }, 3));
  float farthest = -100;
  for (int i = 0; i < static_cast<int>(8 / kFrame); ++i) {
    Step();
    farthest = std::max(farthest, body->position().x);
  }
  EXPECT_LT(farthest, -35) << "the roots stop its dash";

  body->SetPosition({-31, 27});  // outside, as if it had got out
  ASSERT_TRUE(StepUntilDone([&] { return body->position().x < -36; }, 120)) << "it walks home";
  EXPECT_LT(glm::distance(body->position(), home), 40.0f);
  StepSeconds(60);
  EXPECT_LT(body->position().x, -35) << "and stays";
}

}  // namespace
