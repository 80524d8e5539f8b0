#include "game/GameComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/Player/FlameLight.h"
#include "game/Player/PlayerController.h"
#include "game/Player/PlayerHealthController.h"
#include "game/Prop/PropManager.h"
#include "game/UI/LifeLine/LifeLineController.h"
#include "game/Utilities/FsmManager.h"
#include "game/Utilities/GameObjectPool.h"
#include "game/Utilities/GameObjectPoolObject.h"

void RegisterGameComponents(kw::ComponentRegistry& registry) {
  registry.Add<FsmManager>("FsmManager");
  registry.Add<GameObjectPool>("GameObjectPool");
  registry.Add<GameObjectPoolObject>("GameObjectPoolObject");
  registry.Add<DroppedItemController>("DroppedItemController");
  registry.Add<DroppedItemManager>("DroppedItemManager");
  registry.Add<PlayerController>("PlayerController");
  registry.Add<PlayerHealthController>("PlayerHealthController");
  registry.Add<FlameLight>("FlameLight");
  registry.Add<PropManager>("PropManager");
  registry.Add<LifeLineController>("LifeLineController");
}
