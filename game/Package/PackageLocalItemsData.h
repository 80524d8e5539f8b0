#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/System.h"
#include "game/Package/PackageLocalItem.h"

namespace kw {
class World;
}

// The record of what the player carries (the package) and how long the flame still burns: a
// service of one world, made on first use and gone with its world, so every new world starts
// with a full flame and no package. Every change of the package fires
// "PackageLocalItemChanged" on that world's event bus. The store reads the item table, makes
// uids and reaches the preference store through its world.
class PackageLocalItemsData : public kw::System {
 public:
  static constexpr const char* kPackageKey = "PlayerPackageLocalItems";
  static constexpr const char* kBurningTimeKey = "PlayerBurningTime";
  // Where an unreadable stored package is kept aside (".1", ".2", ... when an earlier one is
  // kept there already).
  static constexpr const char* kCorruptPackageKey = "PlayerPackageLocalItems.corrupt";
  static constexpr float kMaxBurningTime = 300;

  using ItemList = std::vector<std::shared_ptr<PackageLocalItem>>;

  // The live world's store (kw::World::live(): the world whose step is running).
  static PackageLocalItemsData& instance();
  // This world's store.
  static PackageLocalItemsData& Of(kw::World& world);

  explicit PackageLocalItemsData(kw::World& world) : world_(&world) {}

  // Seconds the flame still burns. Other parts read and write it directly.
  float burningTime = kMaxBurningTime;
  // The package in the order entries were added; absent until the first load or save.
  std::optional<ItemList> packageLocalItemList;

  // Adds `num` items of record `id`: a stacking record raises its one entry, any other gets
  // a new entry. An id the item table lacks changes nothing and fires nothing.
  void AddLocalItem(int id, int num);
  // Takes `num` items out of the first entry with the id of the entry named by `uid` (for a
  // non-stacking record that may be an earlier entry of the same kind). An unknown uid
  // changes nothing and fires nothing.
  void RemoveLocalItem(const std::string& uid, int num);
  // Takes `num` items out of the first entry with this id; fires also when there is none.
  void RemoveLocalItem(int id, int num);
  std::shared_ptr<PackageLocalItem> FindLocalItem(int id) const;
  std::shared_ptr<PackageLocalItem> FindLocalItem(const std::string& uid) const;
  // burningTime += the entry's remain, at most 300. The entry itself is left as it is.
  void AddBurningItem(const std::string& uid);

  // Reads the package from the preference store, once per world (later calls do nothing).
  // A stored value that is not a package leaves an empty package, a warning, and the text
  // kept aside under kCorruptPackageKey.
  void LoadPackageLocalData();
  // Writes the burning time and the package to the preference store (in memory; the app
  // saves the store's file).
  void SavePackageLocalData();

  // Once the package is loaded, a burning time that changed goes into the preference store
  // after each frame (the package goes in when it changes), so the app's coalesced save
  // keeps both on disk during play.
  void EndFrame(kw::World& world) override;

  // Entries in the package (0 while there is none).
  std::size_t count() const { return packageLocalItemList ? packageLocalItemList->size() : 0; }

 private:
  // The package list, loaded first when it does not exist yet.
  ItemList& LoadedList();
  std::string NewUid();
  void FirePackageChanged();

  kw::World* world_;
  float storedBurningTime_ = -1;  // the burning time last put into the preference store
};
