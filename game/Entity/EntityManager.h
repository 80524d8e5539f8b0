#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "game/Utilities/SceneSingleton.h"

class GameObjectPool;
class GameObjectPoolObject;

// The pool of world entities: every template under "Prefabs/Entity" (pool type "Entity/" +
// template name, five copies each). The fruit trees take their fruit from it.
class EntityManager : public kw::Behaviour, public SceneSingleton<EntityManager> {
 public:
  void Awake() override;

  // Places an entity of the type ("RedFruit") at the position (z = 0) and enables it.
  // nullptr when there is no such template (logged).
  GameObjectPoolObject* SummonEntity(const std::string& enemyType, kw::Vec2 position);

 private:
  kw::Handle<GameObjectPool> _objectPool;
};
