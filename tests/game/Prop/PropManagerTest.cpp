#include <gtest/gtest.h>

#include "game/Entity/GameWorldTest.h"
#include "game/Player/PlayerController.h"
#include "game/Prop/PropManager.h"

namespace {

class PropManagerTest : public gametest::GameWorldTest {
 protected:
  PropManagerTest() {
    player = world.Instantiate("Prefabs/Player")->GetComponent<PlayerController>();
    props = &world.CreateObject("PropManager");
    props->AddComponent<PropManager>();
  }
  void SpeedUp() { ObserverManager::instance().EnterTrigger("PlayerSpeedUpFor10Sec"); }
  float Multi() const { return player->moveSpeedMulti; }

  PlayerController* player = nullptr;
  kw::SceneObject* props = nullptr;
};

TEST_F(PropManagerTest, TwoUsesRunSideBySideWithoutExtendingTheFirst) {
  SpeedUp();
  EXPECT_FLOAT_EQ(Multi(), 1.3f);
  StepSeconds(4);
  SpeedUp();
  StepSeconds(5.9f);  // 9.9 s after the first use
  EXPECT_FLOAT_EQ(Multi(), 1.3f);
  StepSeconds(0.2f);  // the first use ends on time
  EXPECT_FLOAT_EQ(Multi(), 1);
  StepSeconds(3.8f);  // 13.9 s: the second use is still waiting
  EXPECT_FLOAT_EQ(Multi(), 1);
  SpeedUp();
  StepSeconds(0.2f);  // the second use's end sets 1 over a third use
  EXPECT_FLOAT_EQ(Multi(), 1);
}

TEST_F(PropManagerTest, DisablingTheManagerMidwayLeavesTheSpeedUp) {
  SpeedUp();
  StepSeconds(2);
  props->SetActive(false);
  StepSeconds(10);
  EXPECT_FLOAT_EQ(Multi(), 1.3f);
}

}  // namespace
