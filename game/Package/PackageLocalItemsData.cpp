/*
 * Keeps the package and the burning time in memory and exchanges them with the preference store as
 * text made by PackageLocalItemsJson. Adding or removing by id goes through LoadedList, which
 * loads the package on first touch, and then fires the change event; the lookups are const and see
 * nothing before that load. EndFrame stores the burning time alone, while the package is written
 * by SavePackageLocalData or by a load that could not read everything.
 */
#include "game/Package/PackageLocalItemsData.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldService.h"
#include "game/ObserverManager.h"
#include "game/Package/PackageBurningItem.h"
#include "game/Package/PackageLocalItemsJson.h"
#include "game/Package/PackageTableItemsData.h"

PackageLocalItemsData& PackageLocalItemsData::instance() { return kw::LiveServiceOf<PackageLocalItemsData>(); }

PackageLocalItemsData& PackageLocalItemsData::Of(kw::World& world) {
  return kw::ServiceOf<PackageLocalItemsData>(world);
}

void PackageLocalItemsData::FirePackageChanged() {
  ObserverManager::Of(*world_).EnterTrigger("PackageLocalItemChanged");
}

// The first call may load, and loading fires the change event, so listeners can hear one event
// before the caller's own edit and another after it.
PackageLocalItemsData::ItemList& PackageLocalItemsData::LoadedList() {
  if (!packageLocalItemList) LoadPackageLocalData();
  return *packageLocalItemList;
}

// Drawn from the world's seeded numbers, so a replay makes the same uids; drawn again while
// the uid is one the package already holds (a stored entry of an earlier play on the same
// seed), so a new entry never takes the place of another.
std::string PackageLocalItemsData::NewUid() {
  static kw::Random unbound(std::random_device{}());
  kw::Random& random = world_ ? world_->random() : unbound;
  // The check against held uids needs the list to be loaded already; AddLocalItem sees to that by
  // calling LoadedList first.
  std::string uid = random.Guid();
  while (FindLocalItem(uid)) uid = random.Guid();
  return uid;
}

void PackageLocalItemsData::AddLocalItem(int id, int num) {
  if (!world_) {
    kw::Log::Error("PackageLocalItemsData: AddLocalItem(" + std::to_string(id) +
                   ") without a bound world, so without an item table");
    return;
  }
  // Looked up before the list is touched, so an unknown id does not set off a load and its event
  // either.
  const PackageTableItem* record = PackageTableItemsData::FindTableItem(world_->resources(), id);
  if (!record) return;

  ItemList& list = LoadedList();
  auto held = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e->id == id; });
  // With 2 of a cumulative record held, adding 4 leaves one entry of 6; for any other record a
  // second entry of 4 is appended. Stacking leaves `remain` alone, as it is the time of a single
  // item.
  if (held != list.end() && record->isCumulative) {
    (*held)->num += num;
  } else {
    auto entry = std::make_shared<PackageLocalItem>();
    entry->uid = NewUid();
    entry->id = id;
    entry->num = num;
    // The cast relies on the type tag: PackageBurningItem sets ItemType::Burning in its
    // constructor.
    if (record->type == ItemType::Burning)
      entry->remain = static_cast<const PackageBurningItem*>(record)->burningTime;
    list.push_back(std::move(entry));
  }
  // Fired last because listeners run before this returns: they find the finished list, and `held`
  // is no longer used should they change it.
  FirePackageChanged();
}

void PackageLocalItemsData::RemoveLocalItem(const std::string& uid, int num) {
  const std::shared_ptr<PackageLocalItem> named = FindLocalItem(uid);
  if (!named) return;
  RemoveLocalItem(named->id, num);
}

void PackageLocalItemsData::RemoveLocalItem(int id, int num) {
  ItemList& list = LoadedList();
  auto first = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e->id == id; });
  if (first != list.end()) {
    (*first)->num -= num;
    // Taking 5 from an entry of 2 gives -3 and erases it; the missing 3 are not taken from a later
    // entry with the same id.
    if ((*first)->num <= 0) list.erase(first);
  }
  FirePackageChanged();
}

std::shared_ptr<PackageLocalItem> PackageLocalItemsData::FindLocalItem(int id) const {
  if (!packageLocalItemList) return nullptr;
  for (const auto& entry : *packageLocalItemList)
    if (entry->id == id) return entry;
  return nullptr;
}

std::shared_ptr<PackageLocalItem> PackageLocalItemsData::FindLocalItem(const std::string& uid) const {
  if (!packageLocalItemList) return nullptr;
  for (const auto& entry : *packageLocalItemList)
    if (entry->uid == uid) return entry;
  return nullptr;
}

void PackageLocalItemsData::AddBurningItem(const std::string& uid) {
  const std::shared_ptr<PackageLocalItem> entry = FindLocalItem(uid);
  if (!entry) return;
  // At 290 seconds an entry with a remain of 30 gives 300, not 320. No event is fired, since the
  // package has not changed.
  burningTime = std::min(kMaxBurningTime, burningTime + entry->remain);
}

void PackageLocalItemsData::LoadPackageLocalData() {
  if (packageLocalItemList) return;
  kw::Prefs* prefs = world_ ? world_->prefs() : nullptr;
  // Created before anything is read, so a listener that calls back into the store from the event
  // below finds a list and does not load again.
  packageLocalItemList.emplace();
  if (prefs && prefs->HasKey(kPackageKey)) {
    const std::string text = prefs->GetString(kPackageKey);
    PackageLocalItemsJson::ReadResult read = PackageLocalItemsJson::ReadPackage(text);
    if (read.package) packageLocalItemList = std::move(*read.package);
    if (!read.package || read.dropped > 0) {
      // Kept aside so that the next save does not overwrite the player's things for good; a
      // copy kept by an earlier play is not replaced: the next free ".1", ".2", ... is taken.
      std::string keptKey = kCorruptPackageKey;
      // Stops at a key that is free or already holds this same text, so loading one bad text again
      // takes no further key.
      for (int n = 1; prefs->HasKey(keptKey) && prefs->GetString(keptKey) != text && n < 1000; ++n)
        keptKey = std::string(kCorruptPackageKey) + "." + std::to_string(n);
      prefs->SetString(keptKey, text);
      // The stored package is replaced by its readable entries, or deleted if none are left, so
      // the next load does not meet the same bad text and warn again.
      const auto kept = packageLocalItemList->empty()
                            ? std::nullopt
                            : PackageLocalItemsJson::WritePackage(*packageLocalItemList);
      if (kept)
        prefs->SetString(kPackageKey, *kept);
      else
        prefs->DeleteKey(kPackageKey);
      const std::string what =
          read.package ? std::to_string(read.dropped) + " of its " +
                             std::to_string(read.dropped + packageLocalItemList->size()) +
                             " entries were unreadable and are dropped (" + read.problem + "); " +
                             std::to_string(packageLocalItemList->size()) + " kept"
                       : "it is unreadable (" + read.problem + "); starting with an empty package";
      kw::Log::Warning(std::string("PackageLocalItemsData: the stored \"") + kPackageKey + "\": " + what +
                       "; the text is kept under \"" + keptKey + "\"");
    }
  }
  FirePackageChanged();
}

void PackageLocalItemsData::EndFrame(kw::World&) {
  if (!packageLocalItemList || burningTime == storedBurningTime_ || !world_ || !world_->prefs()) return;
  // Noted even when no text comes of it, so an unstorable number is not retried each frame; a NaN
  // still is, as it never equals itself.
  storedBurningTime_ = burningTime;
  if (auto text = PackageLocalItemsJson::WriteBurningTime(burningTime))
    world_->prefs()->SetString(kBurningTimeKey, *text);
}

void PackageLocalItemsData::SavePackageLocalData() {
  kw::Prefs* prefs = world_ ? world_->prefs() : nullptr;
  if (!packageLocalItemList) packageLocalItemList.emplace();
  if (!prefs) return;
  // A value that would not read back is never written: the store keeps what it had.
  storedBurningTime_ = burningTime;
  if (auto text = PackageLocalItemsJson::WriteBurningTime(burningTime))
    prefs->SetString(kBurningTimeKey, *text);
  else
    kw::Log::Error("PackageLocalItemsData: the burning time " + std::to_string(burningTime) +
                   " is not storable; the stored one is kept");
  // Independent of the burning time above: if one cannot be stored, the other still is.
  if (auto text = PackageLocalItemsJson::WritePackage(*packageLocalItemList))
    prefs->SetString(kPackageKey, *text);
  else
    kw::Log::Error(
        "PackageLocalItemsData: the package holds an entry whose remain is not storable; "
        "the stored package is kept");
}
