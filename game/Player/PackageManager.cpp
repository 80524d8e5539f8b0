/*
 * Keeps the selected package cell in step with what shows or uses it. Selection goes through
 * ChangeCurrentActiveItem, which sets currentActiveItem, finds its table record and passes the
 * outcome to the hand, the fight controller and the HUD. UseItem and DiscardItem take items out of
 * the shared PackageLocalItemsData; the "PackageLocalItemChanged" event then brings control back
 * here to refresh the selection and save the package. Separately, a list of handles tracks dropped
 * items within reach for the pick-up button.
 */
#include "game/Player/PackageManager.h"

#include <algorithm>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/ObserverManager.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Package/PackageUsableItem.h"
#include "game/Package/PackageWeaponItem.h"
#include "game/Player/ItemInHand.h"
#include "game/UI/Package/PackageUIController.h"
#include "game/UI/UIManager.h"
#include "game/Utilities/GameSound.h"

namespace {

void SetShown(kw::SceneObject* button, bool shown) {
  if (button) button->SetActive(shown);
}

}  // namespace

void PackageManager::Awake() {
  if (kw::Transform* hand = transform().Find("ItemInHand")) _hand = hand->gameObject().GetComponent<ItemInHand>();
  _fightController = gameObject().GetComponent<PlayFightControl>();
  ObserverManager& events = ObserverManager::instance();
  events.AddEventListener("PackageLocalItemChanged", this, &PackageManager::RefreshCurrentActiveItem);
  events.AddEventListener("PackageLocalItemChanged", this, &PackageManager::KeepPackageInStore);
}

void PackageManager::Start() {
  PackageLocalItemsData::instance().LoadPackageLocalData();
  UIManager* hud = UIManager::instance();
  _pickUpButton = hud ? hud->pickUpButtonTransform() : nullptr;
  if (_pickUpButton)
    if (auto* button = _pickUpButton->GetComponent<kw::Button>()) button->onClick.AddListener(*this, [this] { PickUpItems(); });
}

void PackageManager::Update() {
  const kw::InputState& input = kw::InputSystem::Of(world());
  // One step at most per frame: PreviousCell wins if both actions go down together.
  if (input.GetActionDown("PreviousCell")) {
    PlaySound(world(), "Audio/Select");
    ChangeCurrentActiveItem(_currentActiveItemIndex - 1);
  } else if (input.GetActionDown("NextCell")) {
    PlaySound(world(), "Audio/Select");
    ChangeCurrentActiveItem(_currentActiveItemIndex + 1);
  }
  if (input.GetActionDown("Discard")) DiscardItem();
  if (input.GetActionDown("Use")) UseItem();
}

// Without a list nothing is saved, so a manager destroyed before its package is there does not
// write to the store.
void PackageManager::OnDestroy() {
  // The scene ends (or the game): what the player carries goes into the store.
  if (PackageLocalItemsData::instance().packageLocalItemList) KeepPackageInStore();
}

void PackageManager::KeepPackageInStore() { PackageLocalItemsData::instance().SavePackageLocalData(); }

// The record is looked up by id afresh on each call. nullptr can also mean an id the table lacks
// or a table that failed to load.
const PackageTableItem* PackageManager::currentActiveTableItem() const {
  if (!currentActiveItem) return nullptr;
  return PackageTableItemsData::FindTableItem(world().resources(), currentActiveItem->id);
}

void PackageManager::ChangeCurrentActiveItem(int index) {
  // Stops at the ends instead of wrapping: stepping back from cell 0 gives -1, which becomes 0,
  // and 8 becomes 7.
  _currentActiveItemIndex = std::clamp(index, 0, maxPackageCellCount - 1);
  const auto& list = PackageLocalItemsData::instance().packageLocalItemList;
  const auto at = static_cast<std::size_t>(_currentActiveItemIndex);
  // Entries fill the cells from 0 without gaps, so with 3 entries cell 5 has no active item. The
  // list is tested first because it may be null.
  currentActiveItem = list && at < list->size() ? (*list)[at] : nullptr;

  const PackageTableItem* record = currentActiveTableItem();
  const bool isWeapon = record && record->type == ItemType::Weapon;
  if (_hand) _hand->ShowItem(record);
  if (_fightController) {
    _fightController->SetEnabled(isWeapon);
    // The cast holds because a record's kind fixes its type, and Weapon belongs to
    // PackageWeaponItem.
    _fightController->SetWeapon(isWeapon ? static_cast<const PackageWeaponItem*>(record) : nullptr);
  }
  UIManager* hud = UIManager::instance();
  if (!hud) return;
  if (PackageUIController* panel = hud->packageUIController()) panel->MoveToPackageCell(index);
  SetShown(hud->attackButton(), isWeapon);
  // An empty cell, or an id without a record, hides both buttons.
  SetShown(hud->useItemButton(), record && !isWeapon);
}

void PackageManager::RefreshCurrentActiveItem() { ChangeCurrentActiveItem(_currentActiveItemIndex); }

void PackageManager::UseItem() {
  const PackageTableItem* record = currentActiveTableItem();
  if (!record || record->type == ItemType::Weapon) return;
  PackageLocalItemsData& store = PackageLocalItemsData::instance();
  // The removal below selects the next entry, so keep what is used.
  const std::string uid = currentActiveItem->uid;
  if (record->type == ItemType::Prop) {
    const std::string usingEvent = static_cast<const PackageUsableItem*>(record)->usingEvent;
    PlaySound(world(), "Audio/SpeedUp");
    ObserverManager::instance().EnterTrigger(usingEvent);
    store.RemoveLocalItem(uid, 1);
    return;
  }
  PlaySound(world(), "Audio/Burn");
  // AddBurningItem gets only the uid, so it runs while the entry is still in the package; the
  // "UseBurningItem" event comes last, after both store calls.
  store.AddBurningItem(uid);
  store.RemoveLocalItem(uid, 1);
  ObserverManager::instance().EnterTrigger("UseBurningItem");
}

void PackageManager::DiscardItem() {
  const PackageTableItem* record = currentActiveTableItem();
  if (!record) return;
  const std::string uid = currentActiveItem->uid;
  PlaySound(world(), "Audio/Discard");
  if (DroppedItemManager* manager = DroppedItemManager::instance()) {
    const kw::Vec3 at = transform().position();
    manager->GenerateDroppedItem(record, kw::Vec2(at.x, at.y), 1, true);
  }
  PackageLocalItemsData::instance().RemoveLocalItem(uid, 1);
}

void PackageManager::ItemIntoRange(DroppedItemController* item) {
  _itemsInRange.emplace_back(item);
  SetShown(_pickUpButton.get(), true);
}

void PackageManager::ItemLeaveRange(DroppedItemController* item) {
  // Vanished items go as well; a dead handle left behind would keep the list from being empty and
  // the button on show.
  std::erase_if(_itemsInRange, [item](const kw::Handle<DroppedItemController>& h) { return !h || h.Refers(item); });
  if (_itemsInRange.empty()) SetShown(_pickUpButton.get(), false);
}

void PackageManager::PickUpItems() {
  // front() is dereferenced next, so dead handles have to go first. The picked item is not taken
  // off the list here; ItemLeaveRange or a later purge does that.
  std::erase_if(_itemsInRange, [](const kw::Handle<DroppedItemController>& h) { return !h; });
  if (!_itemsInRange.empty()) _itemsInRange.front()->PickUp();
}

std::vector<DroppedItemController*> PackageManager::itemsInRange() const {
  std::vector<DroppedItemController*> items;
  for (const auto& h : _itemsInRange)
    if (h) items.push_back(h.get());
  return items;
}
