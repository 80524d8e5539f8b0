#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "game/Utilities/SceneSingleton.h"

class DroppedItemController;
class GameObjectPool;
class PackageTableItem;

// Lays new dropped items into the world from the pool on its own scene object; the pool's
// first type (e.g. "DroppedItem/DroppedItem") names the dropped item template.
class DroppedItemManager : public kw::Behaviour, public SceneSingleton<DroppedItemManager> {
 public:
  void Awake() override;

  // `num` items of the record at `position` (z = 0), enabled with isCanPickUp set, in the
  // order laid. Fewer (with an error logged) when the pool cannot make the template.
  std::vector<DroppedItemController*> GenerateDroppedItem(const PackageTableItem* tableItem,
                                                          kw::Vec2 position, int num, bool isShotOnEnable);

 private:
  kw::Handle<GameObjectPool> _objectPool;
};
