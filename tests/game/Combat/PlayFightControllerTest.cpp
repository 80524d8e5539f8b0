/*
 * Plays the throwing combat mostly through input. Holding the attack button charges the weapon and
 * releasing it throws, at a speed that follows the charge, towards the target or, without one, the
 * way the player faces. Enemies in range are listed in order of arrival and the first becomes the
 * target; Tab or the on-screen button moves along the list, and the camera focus follows the
 * target. The fixture starts with five stones in the active cell and both enemies out of range, so
 * a test moves in the enemies it needs.
 */
#include <gtest/gtest.h>

#include "engine/physics/CircleCollider.h"
#include "engine/ui/Image.h"
#include "game/Combat/CombatSceneTest.h"
#include "game/Enemy/Bush/BushEnemy.h"
#include "game/Utilities/FsmManager.h"

namespace gametest {
namespace {

// One hold of the button and its outcome; ratio is read only when throws is true.
struct ChargeCase {
  const char* name;
  float holdSeconds;
  bool throws;
  float ratio;  // min(1, charge / maxChargingTime) of the stone (0.3 s .. 1.2 s)
};

class ChargeTest : public CombatSceneTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(ChargeTest, ThrowsOnlyAfterMinChargingTimeWithTheChargeRatio) {
  const ChargeCase& c = GetParam();
  HoldAttack(c.holdSeconds);

  EXPECT_EQ(fight->chargingTime(), 0) << "the charge starts again after every release";
  EXPECT_FALSE(fight->isCharging());
  WeaponBasic* weapon = Thrown();
  ASSERT_EQ(weapon != nullptr, c.throws);
  // A throw uses up one of the five stones, while a release that comes too early costs nothing.
  EXPECT_EQ(store.FindLocalItem(kStoneId)->num, c.throws ? 4 : 5);
  if (!c.throws) return;
  EXPECT_TRUE(weapon->isFlying());
  EXPECT_EQ(weapon->thrower(),
            static_cast<GameEntity*>(player->gameObject().GetComponent<PlayerHealthController>()));
  // One physics step of charge either way is all the button's timing may add.
  EXPECT_NEAR(ChargeRatio(*weapon), c.ratio, 0.02f / 1.2f + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Stone, ChargeTest,
                         ::testing::Values(ChargeCase{"TapTooShort", 0.2f, false, 0},
                                           ChargeCase{"HalfCharge", 0.6f, true, 0.5f},
                                           ChargeCase{"HeldPastMax", 2.5f, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatSceneTest, ChargeRatioIsCappedAtOneAndTheButtonShowsAFullBar) {
  const kw::Vec2 at = CentreOf("HUD/AttackButton");
  kw::Image* fill = Object("HUD/AttackButton/ChargeFill").GetComponent<kw::Image>();
  input().FeedPointer(9, at, kw::PointerPhase::Down);
  StepSeconds(0.6f);
  EXPECT_NEAR(fill->fillAmount(), fight->chargingTime() / 1.2f, 1e-5f);
  EXPECT_LT(fill->fillAmount(), 1);
  StepSeconds(1.4f);
  // The button has now been held for 0.6 + 1.4 = 2 s, well past the 1.2 s maximum. Only the ratio
  // is capped, not the time behind it.
  EXPECT_GT(fight->chargingTime(), 1.9f) << "the charge itself grows on";
  EXPECT_EQ(fill->fillAmount(), 1);
  input().FeedPointer(9, at, kw::PointerPhase::Up);
  Step(2);
  // The release resets the charge, so the bar must be empty again after the throw.
  EXPECT_EQ(fill->fillAmount(), 0);
  ASSERT_NE(Thrown(), nullptr);
  EXPECT_FLOAT_EQ(ChargeRatio(*Thrown()), 1);
}

struct FacingCase {
  const char* name;
  std::vector<kw::Key> walk;  // keys held one after the other before the throw
  // Only the sign counts: the test multiplies it by the velocity and expects a positive product.
  float expectedX;
};

class FacingTest : public CombatSceneTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(FacingTest, WithoutTargetTheWeaponFliesStraightAheadOfTheFacing) {
  for (kw::Key key : GetParam().walk) {
    // Each key is released before the next is pressed, so two directions are not held at the same
    // time.
    input().FeedKey(key, true);
    Step(3);
    input().FeedKey(key, false);
    Step(3);
  }
  ASSERT_EQ(fight->target(), nullptr);
  HoldAttack(0.6f);
  ASSERT_NE(Thrown(), nullptr);
  const kw::Vec2 velocity = Thrown()->initialVelocity();
  EXPECT_GT(velocity.x * GetParam().expectedX, 0);
  EXPECT_EQ(velocity.y, 0);
}

// Without walking the player faces right. Walking up does not change the side faced, so A followed
// by W still throws to the left.
INSTANTIATE_TEST_SUITE_P(Facing, FacingTest,
                         ::testing::Values(FacingCase{"AtStart", {}, 1},
                                           FacingCase{"AfterWalkingLeft", {kw::Key::A}, -1},
                                           FacingCase{"LeftThenUpKeepsLeft", {kw::Key::A, kw::Key::W}, -1},
                                           FacingCase{"LeftThenRight", {kw::Key::A, kw::Key::D}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatSceneTest, WithTargetTheWeaponFliesAtIt) {
  PutNearPlayer(*enemies[0], {1.5f, 2});
  ASSERT_EQ(fight->target(), enemies[0]);
  HoldAttack(0.6f);
  ASSERT_NE(Thrown(), nullptr);
  const kw::Vec2 velocity = Thrown()->initialVelocity();
  // The slope alone, 2 / 1.5 or about 1.33, would also fit a throw in the opposite direction; the
  // check on x rules that out.
  EXPECT_NEAR(velocity.y / velocity.x, 2 / 1.5f, 0.05f);
  EXPECT_GT(velocity.x, 0);
}

TEST_F(CombatSceneTest, EnemiesAreListedInArrivalOrderOnceAndTheFirstIsTheTarget) {
  // A second collider on the same enemy makes a second contact with the range.
  kw::SceneObject& extra = world.CreateObject("ExtraCollider", &enemies[1]->transform());
  extra.AddComponent<kw::CircleCollider>().SetRadius(0.3f);
  // enemies[1] goes in first, against the order of the vector, so the expected list can come only
  // from the order of arrival.
  PutNearPlayer(*enemies[1], {-2, 0});
  PutNearPlayer(*enemies[0], {2, 0});

  EXPECT_EQ(fight->entitiesInRange(), (std::vector<GameEntity*>{enemies[1], enemies[0]}));
  EXPECT_EQ(fight->target(), enemies[1]);
  EXPECT_EQ(CameraFocus(), &enemies[1]->gameObject());
}

TEST_F(CombatSceneTest, TabAndTheChangeTargetButtonCycleWithWrapAround) {
  PutNearPlayer(*enemies[0], {2, 0});
  PutNearPlayer(*enemies[1], {-2, 0});
  ASSERT_TRUE(hud->changeTargetButton()->activeSelf());

  Press(kw::Key::Tab);
  EXPECT_EQ(fight->target(), enemies[1]);
  EXPECT_EQ(CameraFocus(), &enemies[1]->gameObject());
  Press(kw::Key::Tab);
  EXPECT_EQ(fight->target(), enemies[0]) << "after the last, the first";
  // The on-screen button takes the same step as Tab, so from enemies[0] it leads to enemies[1]
  // again.
  Tap("HUD/ChangeTargetButton");
  EXPECT_EQ(fight->target(), enemies[1]);
  EXPECT_EQ(CameraFocus(), &enemies[1]->gameObject());
}

TEST_F(CombatSceneTest, ChangingTargetWithOneEnemyKeepsIt) {
  PutNearPlayer(*enemies[0], {2, 0});
  // In a list of one the next entry is the same enemy, so neither the target nor the focus may be
  // dropped.
  Press(kw::Key::Tab);
  EXPECT_EQ(fight->target(), enemies[0]);
  EXPECT_EQ(CameraFocus(), &enemies[0]->gameObject());
}

TEST_F(CombatSceneTest, WhenTheTargetLeavesTheFirstInTheListTakesOver) {
  PutNearPlayer(*enemies[0], {2, 0});
  PutNearPlayer(*enemies[1], {-2, 0});
  auto* third = world.Instantiate("Prefabs/Enemy/BadNormalEnemy")->GetComponent<BadNormalEnemy>();
  PutNearPlayer(*third, {0, 2});
  // Tab selects the middle one of three. When it leaves, the first entry is enemies[0] and the one
  // after it is third, so the two possible rules give different targets.
  Press(kw::Key::Tab);
  ASSERT_EQ(fight->target(), enemies[1]);

  PutFarAway(*enemies[1]);
  EXPECT_EQ(fight->entitiesInRange(), (std::vector<GameEntity*>{enemies[0], third}));
  EXPECT_EQ(fight->target(), enemies[0]) << "the first of the list, not the one after the old target";
  EXPECT_EQ(CameraFocus(), &enemies[0]->gameObject());
}

TEST_F(CombatSceneTest, ALeavingTargetThatWasTheLastStopsTheCameraFocus) {
  PutNearPlayer(*enemies[0], {2, 0});
  ASSERT_EQ(CameraFocus(), &enemies[0]->gameObject());
  // Switching an enemy off has to count as leaving the range, just as walking away does.
  enemies[0]->gameObject().SetActive(false);
  Step();
  EXPECT_EQ(fight->target(), nullptr);
  EXPECT_TRUE(fight->entitiesInRange().empty());
  EXPECT_EQ(CameraFocus(), nullptr);
  // With the list empty, Tab has nothing to select and must not bring the focus back.
  Press(kw::Key::Tab);
  EXPECT_EQ(CameraFocus(), nullptr);
}

TEST_F(CombatSceneTest, DisabledItKeepsTheListButIgnoresTabAndHidesTheButton) {
  player->ChangeCurrentActiveItem(1);  // an empty cell
  Step();
  ASSERT_FALSE(fight->isActiveAndEnabled());
  EXPECT_FALSE(hud->changeTargetButton()->activeSelf());
  PutNearPlayer(*enemies[0], {2, 0});
  PutNearPlayer(*enemies[1], {-2, 0});
  // The range keeps listing enemies and picking the first as target while the controller is
  // disabled; only the change of target by the player is off.
  EXPECT_EQ(fight->entitiesInRange().size(), 2u);
  EXPECT_EQ(fight->target(), enemies[0]);
  Press(kw::Key::Tab);
  EXPECT_EQ(fight->target(), enemies[0]);
}

// An enemy counts by its body: its trigger areas reaching the fight range neither list it nor,
// when switched off, take it off the list. A bush finds the player with a wide area that it
// switches off the moment it starts chasing.
TEST_F(CombatSceneTest, EnemiesCountByTheirBodyNotByTheirTriggerAreas) {
  auto* bush = world.Instantiate("Prefabs/Enemy/Bush")->GetComponent<BushEnemy>();
  const kw::Vec3 at = player->transform().position();
  bush->transform().SetPosition(at + kw::Vec3(6, 0, 0));
  Step(3);
  EXPECT_TRUE(fight->entitiesInRange().empty()) << "only its detection area reaches the range";

  bush->transform().SetPosition(at + kw::Vec3(2.8f, 0, 0));
  Step(4);
  // The chase has to be on before the list is checked, because its start switches off the
  // detection area, and that must not remove the bush.
  ASSERT_EQ(bush->fsmManager->currentState(), "Chase");
  EXPECT_EQ(fight->entitiesInRange(), (std::vector<GameEntity*>{bush}));
  EXPECT_EQ(fight->target(), bush);
}

}  // namespace
}  // namespace gametest
