/*
 * Follows the burning time, which acts as the player's life, through the health controller, the
 * life line on the HUD, the fire's colour and the flame light. The time lives in the shared
 * package store; the controller lowers it on physics steps and on hits, and the life line and the
 * light follow it. Tests set the time directly, step the world and compare those views. A test
 * that needs a hit to land first waits out the invincibility.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Light2D.h"
#include "engine/ui/Image.h"
#include "game/Entity/GameWorldTest.h"
#include "game/Player/FlameLight.h"
#include "game/Player/PlayerHealthController.h"
#include "game/UI/LifeLine/LifeLineController.h"

namespace {

class PlayerHealthControllerTest : public gametest::GameWorldTest {
 protected:
  // The order matters: both life lines exist before the player does, with the stray one first, so
  // a lookup that took just any life line would be caught. The listener is bound to the player
  // object and counts deaths.
  PlayerHealthControllerTest() {
    // A life line that is not the HUD's comes first: the player must not take it.
    stray = world.Instantiate("Prefabs/LifeLine")->GetComponent<LifeLineController>();
    line = world.Instantiate("Prefabs/LifeLineHud")
               ->transform()
               .Find("LifeLine")
               ->gameObject()
               .GetComponent<LifeLineController>();
    player = world.Instantiate("Prefabs/Player");
    health = player->GetComponent<PlayerHealthController>();
    ObserverManager::instance().AddEventListener("PlayerDied",
                                                 EventListener<>::Bind(*player, [this] { ++deaths; }));
  }
  // Returns a reference into the store, so tests can assign the time as well as read it.
  float& burningTime() { return PackageLocalItemsData::instance().burningTime; }
  kw::Color FireColor() { return line->fire->GetComponent<kw::Image>()->material().color(); }
  // Slightly longer than the 1.05 s period, so the next hit counts.
  void WaitOutInvincibility() { StepSeconds(1.1f); }

  LifeLineController* stray = nullptr;
  LifeLineController* line = nullptr;
  kw::SceneObject* player = nullptr;
  PlayerHealthController* health = nullptr;
  int deaths = 0;
};

TEST_F(PlayerHealthControllerTest, TheTemplateCarriesItsValues) {
  ASSERT_NE(health, nullptr);
  EXPECT_EQ(health->mHp, 1000);
  EXPECT_FLOAT_EQ(health->burningSpeed, 1);
  Step();
  EXPECT_EQ(health->navMeshAgent->avoidancePriority(), 51);
}

TEST_F(PlayerHealthControllerTest, BurnsEveryPhysicsStepAndTheLineFollows) {
  health->burningSpeed = 2;
  // One second at speed 2 burns 2, which takes the full 300 to 298.
  StepSeconds(1);
  EXPECT_NEAR(burningTime(), 298, 1e-3f);
  EXPECT_NEAR(line->val, 298, 1e-3f);
  EXPECT_NEAR(line->offset(), -0.002f, 1e-6f);
  EXPECT_EQ(stray->val, 0) << "only the HUD registry's life line follows the burning time";
}

TEST_F(PlayerHealthControllerTest, AHitCostsBurningTimeAndHitPointsAndFlashesTheFire) {
  WaitOutInvincibility();
  const float before = burningTime();
  const float shownBefore = line->val;
  kw::LogCapture log;
  // No step runs between the hit and the checks, so the differences are exactly 5 with no burning
  // mixed in.
  health->Hurt(nullptr, kw::Vec2(1, 0), 5);
  EXPECT_FLOAT_EQ(burningTime(), before - 5);
  EXPECT_FLOAT_EQ(line->val, shownBefore - 5);
  EXPECT_EQ(health->mHp, 995);
  EXPECT_EQ(FireColor(), kw::Color(3, 3, 3, 1));
  EXPECT_TRUE(log.Contains(kw::LogLevel::Info, "1000"));
  EXPECT_TRUE(log.Contains(kw::LogLevel::Info, "RGBA(1.000, 1.000, 1.000, 1.000)"));
  StepSeconds(0.16f);
  EXPECT_EQ(FireColor(), kw::Color(1));
  EXPECT_EQ(deaths, 0);
}

TEST_F(PlayerHealthControllerTest, ABurntOutPlayerHurtsItselfUntilTheHitLandsAndDiesOnce) {
  WaitOutInvincibility();
  // This hit is here only to start the invincible period, which then holds back the damage the
  // player does to itself.
  health->Hurt(nullptr, kw::Vec2(0), 2);  // invincible for the next 1.05 s
  burningTime() = 0;                      // exactly 0 counts as burnt out
  Step();
  EXPECT_EQ(burningTime(), 0);
  // The hit points drop to 0 with the burning time, although no further hit has landed. Dying
  // starts only with the hit itself.
  EXPECT_EQ(health->mHp, 0);
  EXPECT_FALSE(health->isDying);
  const float shown = line->val;  // nothing burns any more
  // Starts at 1 to include the step already taken. The limit of 100 ends the loop if death never
  // comes.
  int frames = 1;
  for (; deaths == 0 && frames < 100; ++frames) Step();
  EXPECT_NEAR(frames * kFrame, 1.08f, 0.03f);  // the first steps after the 1.05 s period
  EXPECT_EQ(deaths, 1);
  // The hit the player deals itself costs 1, taking both values from 0 to -1.
  EXPECT_EQ(health->mHp, -1);
  EXPECT_EQ(burningTime(), -1);
  EXPECT_FLOAT_EQ(line->val, shown - 1);
  EXPECT_TRUE(health->isDying);

  StepSeconds(2.1f);
  EXPECT_FALSE(player->activeSelf());
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(burningTime(), -1);  // a disabled player does not burn
}

TEST_F(PlayerHealthControllerTest, UsingABurningItemGlidesTheLineToTheBurningTime) {
  StepSeconds(1.1f);  // the first glide, to the stored time, is over
  const float lineX = line->transform().localPosition().x;
  burningTime() = 150;
  ObserverManager::instance().EnterTrigger("UseBurningItem");
  // The value jumps at once; only the position on screen glides.
  EXPECT_FLOAT_EQ(line->val, 150);
  StepSeconds(0.5f);
  const float midX = line->transform().localPosition().x;
  EXPECT_LT(midX, lineX);
  // After half a second the burning time is about 149.5, so a line still to the right of the place
  // for 149 has not overshot.
  EXPECT_GT(midX, line->PlacementFor(149).x);
  StepSeconds(0.6f);
  // Burning continues during the glide: 0.5 s and 0.6 s at speed 1 take 1.1 from 150.
  EXPECT_NEAR(line->val, 150 - 1.1f, 1e-3f);
  EXPECT_NEAR(line->transform().localPosition().x, line->PlacementFor(line->val).x, 1e-3f);
}

TEST_F(PlayerHealthControllerTest, TheFlameLightShrinksWithTheBurningTime) {
  auto* light = player->transform().Find("FlameLight")->gameObject().GetComponent<kw::Light2D>();
  auto* flame = light->gameObject().GetComponent<FlameLight>();
  Step();
  EXPECT_NEAR(light->radius(), flame->maxRadius, 1e-3f);
  burningTime() = 150;
  Step();
  // 150 is half of 300, so the radius lies midway between its limits. The wider tolerance allows
  // for the burning of the step itself.
  EXPECT_NEAR(light->radius(), (flame->minRadius + flame->maxRadius) / 2, 1e-2f);
  // A time below 0 must not shrink the light under its minimum radius.
  burningTime() = -3;
  Step();
  EXPECT_FLOAT_EQ(light->radius(), flame->minRadius);
}

}  // namespace
