#pragma once

#include <vector>

#include "engine/physics/Body.h"
#include "engine/render/TargetGroup.h"
#include "engine/scene/SceneObject.h"
#include "game/Camera/CameraController.h"
#include "game/Enemy/BadNormalEnemy.h"
#include "game/Package/PackageWeaponItem.h"
#include "game/Player/PlayFightController.h"
#include "game/Player/PlayerHealthController.h"
#include "game/UI/GameSceneFixture.h"
#include "game/Weapon/WeaponBasic.h"

namespace gametest {

inline constexpr int kStoneId = 1;

// The game scene with its two enemies out of the player's fight range, a few stones in the
// first package cell and so the combat armed.
class CombatSceneTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    fight = world.FindObjectOfType<PlayFightController>();
    ASSERT_NE(fight, nullptr);
    enemies = world.FindObjectsOfType<BadNormalEnemy>();
    ASSERT_EQ(enemies.size(), 2u);
    store.AddLocalItem(kStoneId, 5);
    player->ChangeCurrentActiveItem(0);
    Step();
    ASSERT_TRUE(fight->isActiveAndEnabled());
    ASSERT_EQ(fight->target(), nullptr);
  }

  // A finger on the attack button for `seconds`, then the step that throws.
  void HoldAttack(float seconds) {
    const kw::Vec2 at = CentreOf("HUD/AttackButton");
    input().FeedPointer(9, at, kw::PointerPhase::Down);
    StepSeconds(seconds);
    input().FeedPointer(9, at, kw::PointerPhase::Up);
    Step(2);
  }
  // The weapon in flight; nullptr when nothing was thrown.
  WeaponBasic* Thrown() const { return world.FindObjectOfType<WeaponBasic>(); }
  float ChargeRatio(const WeaponBasic& weapon) const {
    return glm::length(weapon.initialVelocity()) / fight->currentWeapon()->maxFlyingSpeed;
  }

  // Places the enemy `offset` away from the player.
  void PutNearPlayer(BadNormalEnemy& enemy, kw::Vec2 offset) {
    const kw::Vec3 at = player->transform().position() + kw::Vec3(offset, 0);
    enemy.transform().SetPosition(at);
    Step();
  }
  void PutFarAway(BadNormalEnemy& enemy) {
    enemy.transform().SetPosition(kw::Vec3(-12, 7, 0));
    Step();
  }
  // The object the group camera frames besides the player; nullptr when the focus is off.
  kw::SceneObject* CameraFocus() const {
    auto* group = world.FindObjectOfType<kw::TargetGroup>();
    if (!group || group->members.size() <= CameraController::kFocusSlot) return nullptr;
    return group->members[CameraController::kFocusSlot].target.get();
  }

  PlayFightController* fight = nullptr;
  std::vector<BadNormalEnemy*> enemies;
};

}  // namespace gametest
