/*
 * Hands a pooled object back to its pool; the final SetActive covers a missing pool.
 */
#include "game/Utilities/GameObjectPoolObject.h"

#include "engine/scene/SceneObject.h"
#include "game/Utilities/GameObjectPool.h"

void GameObjectPoolObject::ReturnObject() {
  if (GameObjectPool* owner = pool.get()) owner->ReturnObject(type, this);
  gameObject().SetActive(false);
}
