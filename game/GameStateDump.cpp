/*
 * Builds the two callbacks through which a state dump reads the game: one writes the inventory of
 * a world, the other adds fields to the record of an object that is an entity. Both only look: the
 * package list is tested and not loaded, so taking a dump neither reads the stored package nor
 * fires a change event.
 */
#include "game/GameStateDump.h"

#include "engine/automation/JsonNumbers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/GameEntity.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Utilities/FsmManager.h"

kw::StateDumpHooks GameStateDumpHooks() {
  kw::StateDumpHooks hooks;
  hooks.gameState = [](kw::World& world, nlohmann::ordered_json& dump) {
    // 0 and [] until the world has the game's inventory.
    const PackageLocalItemsData* store = world.GetSystem<PackageLocalItemsData>();
    dump["burningTime"] = store ? kw::ShortestFloat(store->burningTime) : 0.0;
    nlohmann::ordered_json package = nlohmann::ordered_json::array();
    if (store && store->packageLocalItemList)
      for (const auto& entry : *store->packageLocalItemList) {
        nlohmann::ordered_json item;
        // An empty uid is written as JSON null, so a missing uid stays distinct from a text value.
        item["uid"] = entry->uid.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(entry->uid);
        item["id"] = entry->id;
        item["num"] = entry->num;
        item["remain"] = kw::ShortestFloat(entry->remain);
        package.push_back(std::move(item));
      }
    dump["package"] = std::move(package);
  };
  hooks.objectFields = [](const kw::SceneObject& object, nlohmann::ordered_json& out) {
    const GameEntity* entity = object.GetComponent<GameEntity>();
    if (!entity) return;
    const FsmManager* machine = entity->fsmManager.get();
    // Without a state machine the field is still written, as an empty string.
    out["currentState"] = machine ? machine->currentState() : std::string();
    out["mHp"] = kw::ShortestFloat(entity->mHp);
    out["isDying"] = entity->isDying;
  };
  return hooks;
}
