/*
 * Turns hits on the nest into living woods. GameEntity::Hurt asks OnHurt first: its true ends the
 * hit there, its false lets damage, knock-back and death follow.
 */
#include "game/Entity/WoodNest/WoodNest.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Enemy/EnemyManager.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"
#include "game/Player/PlayerHealthController.h"

namespace {
constexpr float kUnmovable = 99999;
}  // namespace

void WoodNest::Awake() {
  GameEntity::Awake();
  // GameEntity::Hurt divides the push by resistance, so a hit of direction length 1 gives 5 /
  // 99999, about 0.00005.
  resistance = kUnmovable;
}

bool WoodNest::OnHurt(GameEntity* attacker, kw::Vec2 /*direction*/, float /*damage*/) {
  if (!attacker) return true;
  if (!_isHurt && dynamic_cast<PlayerHealthController*>(attacker)) {
    ReleaseWoods(world().random().IntExclusive(normalWoods, maxWoods));
    _isHurt = true;
  }
  // A class derived from HugeTerrorEnemy passes this cast too.
  if (dynamic_cast<HugeTerrorEnemy*>(attacker)) {
    ReleaseWoods(allWoods);
    return false;
  }
  return true;
}

void WoodNest::ReleaseWoods(int count) {
  EnemyManager* enemies = EnemyManager::instance();
  if (!enemies) return;
  const kw::Vec2 at(transform().position());
  for (int i = 0; i < count; ++i)
    enemies->SummonEnemy("LivingWood", at + world().random().InsideUnitCircle());
}
