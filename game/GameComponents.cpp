#include "game/GameComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/Utilities/FsmManager.h"
#include "game/Utilities/GameObjectPool.h"
#include "game/Utilities/GameObjectPoolObject.h"

void RegisterGameComponents(kw::ComponentRegistry& registry) {
  registry.Add<FsmManager>("FsmManager");
  registry.Add<GameObjectPool>("GameObjectPool");
  registry.Add<GameObjectPoolObject>("GameObjectPoolObject");
}
