#pragma once

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "game/DroppedItem/PickUpRange.h"

namespace kw {
class SceneObject;
}
class DroppedItemController;
class ItemInHand;
class PackageLocalItem;
class PackageTableItem;
class PackageWeaponItem;

// The player's combat as the inventory controller arms it: the behaviour on the player's own
// object that throws the weapon in hand. Enabled exactly while a weapon is selected.
class PlayFightControl : public kw::Behaviour {
 public:
  // The weapon record to throw; nullptr when the active item is not a weapon.
  virtual void SetWeapon(const PackageWeaponItem* weapon) = 0;
};

// The player's hands on the package: the selected cell and its entry (the active item),
// shown in hand; using and discarding it; and the pick-up range behind the HUD's pick-up
// button. Keys: Q / E select, F uses, X discards.
class PackageManager : public PickUpRange {
 public:
  static constexpr int maxPackageCellCount = 8;

  static void Reflect(kw::TypeBuilder<PackageManager>& t) {
    t.Field("_currentActiveItemIndex", &PackageManager::_currentActiveItemIndex);
  }

  // Selects cell `index` (clamped to 0..7) and brings the hand, the combat, the panel's
  // highlight and the attack and use buttons up to date.
  void ChangeCurrentActiveItem(int index);
  // Listener of "PackageLocalItemChanged": the entry now at the selected cell becomes active.
  void RefreshCurrentActiveItem();
  // Burns a burning item (refuel, "UseBurningItem") or fires a prop's event; one item fewer.
  // Weapons are not used.
  void UseItem();
  // Lays one item of the active entry at the player's feet, pushed out; one item fewer.
  void DiscardItem();
  void ItemIntoRange(DroppedItemController* item) override;
  void ItemLeaveRange(DroppedItemController* item) override;
  // Tries the first item of the pick-up range only.
  void PickUpItems();

  // The entry in the selected cell; nullptr when the cell is empty.
  std::shared_ptr<PackageLocalItem> currentActiveItem;
  // The record of currentActiveItem; nullptr when there is no active item.
  const PackageTableItem* currentActiveTableItem() const;
  int currentActiveItemIndex() const { return _currentActiveItemIndex; }
  // The pick-up range, in the order the items came in.
  std::vector<DroppedItemController*> itemsInRange() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Listener of "PackageLocalItemChanged": the store always holds the package as it is now,
  // so the preference store written when the game quits has the player's things.
  void KeepPackageInStore();

  kw::Handle<kw::SceneObject> _pickUpButton;
  kw::Handle<ItemInHand> _hand;
  kw::Handle<PlayFightControl> _fightController;
  std::vector<kw::Handle<DroppedItemController>> _itemsInRange;
  int _currentActiveItemIndex = 0;
};
