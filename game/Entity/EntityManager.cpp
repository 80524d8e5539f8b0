/*
 * Fills a pool with the entity templates on waking and hands out placed, active copies. Awake and
 * SummonEntity must build the type name with the same "Entity/" prefix, or the pool won't find it.
 */
#include "game/Entity/EntityManager.h"

#include "engine/data/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/Utilities/GameObjectPool.h"

namespace {
constexpr int kCopiesPerType = 5;
constexpr const char* kTemplateFolder = "Prefabs/Entity";
}  // namespace

void EntityManager::Awake() {
  // If registration fails, _objectPool stays empty and SummonEntity returns nullptr.
  if (!RegisterInstance(this)) return;
  auto& objectPool = gameObject().AddComponent<GameObjectPool>();
  objectPool.summonCount = kCopiesPerType;
  for (const auto& tmpl : world().resources().LoadAllTemplates(kTemplateFolder))
    objectPool.prefabTypes.push_back("Entity/" + tmpl->name());
  _objectPool = &objectPool;
}

GameObjectPoolObject* EntityManager::SummonEntity(const std::string& enemyType, kw::Vec2 position) {
  if (!_objectPool) return nullptr;
  GameObjectPoolObject* entity = _objectPool->GetObject("Entity/" + enemyType);
  if (!entity) return nullptr;
  // Placed before activation, so code that runs on enabling sees the new position.
  entity->transform().SetPosition(kw::Vec3(position, 0));
  entity->gameObject().SetActive(true);
  return entity;
}
