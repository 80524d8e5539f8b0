#pragma once

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Behaviour.h"
#include "game/Enemy/EnemyBasic.h"
#include "game/Utilities/SceneSingleton.h"

class GameObjectPool;
class GameObjectPoolObject;

// Summons enemies by type name from a pool of every template under "Prefabs/Enemy"
// (pool type "Enemy/" + template name, five copies each), and shows the listed enemy count
// on the debug overlay.
class EnemyManager : public kw::Behaviour, public SceneSingleton<EnemyManager> {
 public:
  static void Reflect(kw::TypeBuilder<EnemyManager>& t) {
    t.Field("aliveEnemies", &EnemyManager::aliveEnemies);
  }

  void Awake() override;
  void OnDebugOverlay(kw::DebugOverlay& overlay) override;

  // Places an enemy of the type ("LivingWood") at the position (z = 0) and activates it.
  // nullptr when there is no such template (logged).
  GameObjectPoolObject* SummonEnemy(const std::string& enemyType, kw::Vec2 position);

  // Listed in the scene; nothing in the game adds to it or removes from it.
  std::vector<kw::Handle<EnemyBasic>> aliveEnemies;
  int remainEnemiesCount() const { return static_cast<int>(aliveEnemies.size()); }

 private:
  kw::Handle<GameObjectPool> _objectPool;
};
