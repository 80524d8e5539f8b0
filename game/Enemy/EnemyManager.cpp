/*
 * Fills an object pool with the enemy templates found at Awake and hands out enemies from it by
 * type name.
 */
#include "game/Enemy/EnemyManager.h"

#include "engine/data/Resources.h"
#include "engine/render/DebugOverlay.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Enemy/EnemyBasic.h"
#include "game/Utilities/GameObjectPool.h"

namespace {
constexpr int kCopiesPerType = 5;
constexpr const char* kTemplateFolder = "Prefabs/Enemy";
const kw::Rect kCountRect{800, 20, 200, 100};
}  // namespace

void EnemyManager::Awake() {
  // An instance that fails to register gets no pool, so its SummonEnemy returns nullptr.
  if (!RegisterInstance(this)) return;
  auto& objectPool = gameObject().AddComponent<GameObjectPool>();
  objectPool.summonCount = kCopiesPerType;
  for (const auto& tmpl : world().resources().LoadAllTemplates(kTemplateFolder))
    objectPool.prefabTypes.push_back("Enemy/" + tmpl->name());
  _objectPool = &objectPool;
}

GameObjectPoolObject* EnemyManager::SummonEnemy(const std::string& enemyType, kw::Vec2 position) {
  if (!_objectPool) return nullptr;
  // The prefix must match the one used in Awake: "LivingWood" is asked for as "Enemy/LivingWood".
  GameObjectPoolObject* enemy = _objectPool->GetObject("Enemy/" + enemyType);
  if (!enemy) return nullptr;
  // Moved before it is activated, so that whatever runs on activation finds it in place.
  enemy->transform().SetPosition(kw::Vec3(position, 0));
  enemy->gameObject().SetActive(true);
  return enemy;
}

void EnemyManager::OnDebugOverlay(kw::DebugOverlay& overlay) {
  overlay.Label(kCountRect, std::to_string(remainEnemiesCount()));
}
