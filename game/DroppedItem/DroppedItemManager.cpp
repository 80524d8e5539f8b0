/*
 * Takes inactive objects from the pool, fills in their item data and only then switches them on,
 * since DroppedItemController::OnEnable reads that data. It returns the items laid so far when the
 * pool or the template fails, so callers must not count on getting `num` of them.
 */
#include "game/DroppedItem/DroppedItemManager.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/Utilities/GameObjectPool.h"
#include "game/Utilities/GameObjectPoolObject.h"

void DroppedItemManager::Awake() {
  // A second manager that fails to register keeps a null pool, so its GenerateDroppedItem logs an
  // error and returns an empty list.
  if (!RegisterInstance(this)) return;
  _objectPool = gameObject().GetComponent<GameObjectPool>();
}

std::vector<DroppedItemController*> DroppedItemManager::GenerateDroppedItem(const PackageTableItem* tableItem,
                                                                            kw::Vec2 position, int num,
                                                                            bool isShotOnEnable) {
  std::vector<DroppedItemController*> laid;
  if (!_objectPool || _objectPool->prefabTypes.empty()) {
    kw::Log::Error("DroppedItemManager on \"" + transform().PathFromRoot() +
                   "\": no GameObjectPool with a first type beside it");
    return laid;
  }
  const std::string& type = _objectPool->prefabTypes.front();
  for (int i = 0; i < num; ++i) {
    GameObjectPoolObject* marker = _objectPool->GetObject(type);
    if (!marker) break;  // the pool has logged why
    auto* item = marker->gameObject().GetComponent<DroppedItemController>();
    if (!item) {
      kw::Log::Error("DroppedItemManager: the template of pool type \"" + type +
                     "\" has no DroppedItemController");
      // Handed back so the pool does not lose it; the loop ends because the next object would come
      // from the same template.
      _objectPool->ReturnObject(type, marker);
      break;
    }
    marker->transform().SetPosition(kw::Vec3(position.x, position.y, 0));
    // OnEnable takes the sprite from tableItem and the push from isShotOnEnable, so these are set
    // before SetActive.
    item->tableItem = tableItem;
    item->isShotOnEnable = isShotOnEnable;
    item->isCanPickUp = true;
    marker->gameObject().SetActive(true);
    laid.push_back(item);
  }
  return laid;
}
