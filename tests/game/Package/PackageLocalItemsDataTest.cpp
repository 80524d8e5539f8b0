/*
 * Checks the package store end to end: adding, stacking, removing and refuelling, the change event
 * these raise, and the form in which the package and the burning time are saved and read back.
 * Each test acts on the store of the fixture's world, then looks at the entry list, the event
 * counter, the preference texts or the captured log. A load does nothing once the list holds a
 * value, so tests that read several texts in a row reset the list before each. Where a second
 * start matters, another world is built over the same preferences.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/ObserverManager.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageLocalItemsJson.h"

namespace {

// Counts calls only; the event brings no data, so tests tell what changed from the store itself.
struct EventCounter {
  int count = 0;
  void Hear() { ++count; }
};

// The store and the event bus belong to the test's world (item table fixture, an in-memory
// preference store that is never saved), so every test starts with fresh ones.
class PackageStoreTest : public testing::Test {
 protected:
  // Listens before the test body runs, so the first load's own event is counted too;
  // LoadsOncePerProcess relies on that.
  void SetUp() override {
    ObserverManager::Of(world).AddEventListener("PackageLocalItemChanged", &changes, &EventCounter::Hear);
  }

  // Loads an empty package and forgets the load's event.
  void StartEmpty() {
    // The first load raises one event even when nothing is stored. With the counter back at 0, a
    // test's expected number covers its own calls alone.
    store.LoadPackageLocalData();
    changes.count = 0;
  }
  // Ids in list order, which is the order of adding. The list must hold a value by now, through a
  // load or an add, since the optional is dereferenced unchecked.
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& e : *store.packageLocalItemList) ids.push_back(e->id);
    return ids;
  }

  // Declaration order matters from here on: the config takes the addresses of the registry and the
  // preferences, and the world is built from the config. Members are destroyed in reverse, so both
  // outlive the world that points to them.
  kw::ComponentRegistry registry;
  kw::Prefs prefs{std::filesystem::path(testing::TempDir()) / "kindlewood-package-test-never-written.json"};
  // The fixed seed makes new uids repeatable, and the shared preference pointer lets a second
  // world built from this config read what the first one saved.
  kw::WorldConfig config{
      .registry = &registry, .resourceRoots = {KW_FIXTURES_DIR "/game/ItemTable"}, .seed = 7, .prefs = &prefs};
  kw::World world{config};
  PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  EventCounter changes;
};

// A list without a value means "not loaded yet", which is different from a loaded, empty package.
// instance() needs no scope here, as this is the only world.
TEST_F(PackageStoreTest, MadeWithFullBurningTimeAndNoPackage) {
  EXPECT_FLOAT_EQ(store.burningTime, 300);
  EXPECT_FALSE(store.packageLocalItemList.has_value());
  EXPECT_EQ(&PackageLocalItemsData::instance(), &store);
}

// Adding 1 and then 2 of id 3 gives one entry with num 3 under the first uid. The remain stays at
// 20 and does not grow with the count, and each add raises its own event.
TEST_F(PackageStoreTest, StackingAddRaisesTheOneEntry) {
  StartEmpty();
  store.AddLocalItem(3, 1);
  const std::string uid = store.packageLocalItemList->front()->uid;
  store.AddLocalItem(3, 2);

  ASSERT_EQ(store.count(), 1u);
  const auto& entry = store.packageLocalItemList->front();
  EXPECT_EQ(entry->uid, uid);
  EXPECT_EQ(entry->num, 3);
  EXPECT_FLOAT_EQ(entry->remain, 20);
  EXPECT_EQ(changes.count, 2);
}

// Id 5 does not stack: two adds give two entries with their own uids, each with a remain of 120.
// The weapon and the prop get a remain of 0.
TEST_F(PackageStoreTest, NonStackingAddMakesAnEntryEachTime) {
  StartEmpty();
  store.AddLocalItem(5, 1);
  store.AddLocalItem(5, 1);
  store.AddLocalItem(1, 1);  // weapon
  store.AddLocalItem(2, 1);  // prop

  ASSERT_EQ(Ids(), (std::vector<int>{5, 5, 1, 2}));
  const auto& list = *store.packageLocalItemList;
  // regex_match must cover the whole string, so extra characters, braces or upper-case digits
  // fail.
  const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(list[0]->uid, guid)) << list[0]->uid;
  EXPECT_NE(list[0]->uid, list[1]->uid);
  EXPECT_FLOAT_EQ(list[0]->remain, 120);
  EXPECT_FLOAT_EQ(list[2]->remain, 0);
  EXPECT_FLOAT_EQ(list[3]->remain, 0);
  EXPECT_EQ(changes.count, 4);
}

// For such a kind the uid only tells which id to remove. Asked for A2 in the list 5, 3, 5, the
// store drops A1, so the entry that was named is still there afterwards. Code that keeps a uid
// after a removal must allow for this.
TEST_F(PackageStoreTest, RemovingByUidOfANonStackingKindTakesTheEarliestOfThatKind) {
  StartEmpty();
  store.AddLocalItem(5, 1);  // A1
  store.AddLocalItem(3, 1);  // B
  store.AddLocalItem(5, 1);  // A2
  const std::string a2 = (*store.packageLocalItemList)[2]->uid;

  store.RemoveLocalItem(a2, 1);

  ASSERT_EQ(Ids(), (std::vector<int>{3, 5}));
  EXPECT_EQ((*store.packageLocalItemList)[1]->uid, a2);
}

// Both overloads lower the same count: 3 less 1 by uid leaves 2, and 2 less 2 by id removes the
// entry. Looking it up afterwards gives null by uid and by id.
TEST_F(PackageStoreTest, RemovingLeavesTheEntryUntilItsCountIsUsedUp) {
  StartEmpty();
  store.AddLocalItem(3, 3);
  const std::string uid = store.packageLocalItemList->front()->uid;
  store.RemoveLocalItem(uid, 1);
  ASSERT_EQ(store.count(), 1u);
  EXPECT_EQ(store.FindLocalItem(uid)->num, 2);

  store.RemoveLocalItem(3, 2);
  EXPECT_EQ(store.count(), 0u);
  EXPECT_EQ(store.FindLocalItem(uid), nullptr);
  EXPECT_EQ(store.FindLocalItem(3), nullptr);
}

// One action on a package that holds a single entry of id 3, with the events it raises and the
// number of entries it leaves.
struct EventCase {
  const char* name;
  std::function<void(PackageLocalItemsData&)> act;
  int events;
  std::size_t entriesAfter;
};

// The two failed removals differ: an unknown uid is silent, while an id that is not held still
// raises one event with the list unchanged. Refuelling is silent too, as it alters the burning
// time and not the package.
TEST_F(PackageStoreTest, FiresOnEveryChangeAndOnARemoveOfAnIdNotHeld) {
  const std::vector<EventCase> cases = {
      {"add an id the table lacks", [](auto& s) { s.AddLocalItem(4, 1); }, 0, 1},
      {"remove an unknown uid", [](auto& s) { s.RemoveLocalItem(std::string("no-such-uid"), 1); }, 0, 1},
      {"refuel", [](auto& s) { s.AddBurningItem(s.packageLocalItemList->front()->uid); }, 0, 1},
      {"remove an id not held", [](auto& s) { s.RemoveLocalItem(5, 1); }, 1, 1},
      {"add", [](auto& s) { s.AddLocalItem(5, 1); }, 1, 2},
      {"remove by uid", [](auto& s) { s.RemoveLocalItem(s.packageLocalItemList->back()->uid, 1); }, 1, 0},
  };
  for (const EventCase& c : cases) {
    store.packageLocalItemList.reset();  // not loaded yet, for each case
    // Starts from nothing only because of the reset above and because no case saves; otherwise
    // entries of the previous case would remain.
    StartEmpty();
    store.AddLocalItem(3, 1);
    // Forgets the event of the add just made, so that only the action's events are compared.
    changes.count = 0;
    c.act(store);
    EXPECT_EQ(changes.count, c.events) << c.name;
    EXPECT_EQ(store.count(), c.entriesAfter) << c.name;
  }
}

// Refuelling adds the entry's remain to the burning time, up to 300: 290 + 30 stops at 300, and -5
// + 30 gives 25, so a time below 0 is not raised to 0 first. The entry's count stays at 1; taking
// the item out of the package is a separate call.
TEST_F(PackageStoreTest, RefuelIsCappedAt300AndLeavesTheEntry) {
  StartEmpty();
  store.AddLocalItem(3, 1);
  // Differs from the 20 that a new entry of id 3 gets, which shows that the entry's own remain is
  // added and not the table's value.
  store.packageLocalItemList->front()->remain = 30;
  const std::string uid = store.packageLocalItemList->front()->uid;
  for (auto [before, after] : std::vector<std::pair<float, float>>{{290, 300}, {-5, 25}, {100, 130}}) {
    store.burningTime = before;
    store.AddBurningItem(uid);
    EXPECT_FLOAT_EQ(store.burningTime, after) << before;
  }
  // An unknown uid changes nothing: the time stays at the 130 left by the last round.
  store.AddBurningItem("no-such-uid");
  EXPECT_FLOAT_EQ(store.burningTime, 130);
  EXPECT_EQ(store.FindLocalItem(uid)->num, 1);
}

TEST_F(PackageStoreTest, LoadsOncePerProcess) {
  store.LoadPackageLocalData();
  ASSERT_TRUE(store.packageLocalItemList.has_value());
  EXPECT_EQ(store.count(), 0u);
  EXPECT_EQ(changes.count, 1);

  // A well-formed entry stored after the first load. The second load must neither read it nor
  // raise another event, or it would overwrite changes made in play.
  prefs.SetString("PlayerPackageLocalItems", R"([{"uid":"x","id":3,"num":1,"remain":20.0}])");
  store.LoadPackageLocalData();
  EXPECT_EQ(store.count(), 0u);
  EXPECT_EQ(changes.count, 1);
}

TEST_F(PackageStoreTest, SavesInTheStoredFormAndReadsItBack) {
  // Saving before any load writes an empty array and the full burning time, and raises no event.
  store.SavePackageLocalData();
  EXPECT_EQ(prefs.GetString("PlayerPackageLocalItems"), "[]");
  EXPECT_EQ(prefs.GetString("PlayerBurningTime"), "300.0");
  EXPECT_EQ(changes.count, 0);

  store.AddLocalItem(3, 2);
  store.AddLocalItem(5, 1);
  store.burningTime = 12.5f;
  store.SavePackageLocalData();
  const auto& list = *store.packageLocalItemList;
  // Compares the exact text, so it fixes the field order, the absence of spaces and the ".0" on
  // whole floats.
  EXPECT_EQ(prefs.GetString("PlayerPackageLocalItems"),
            R"([{"uid":")" + list[0]->uid + R"(","id":3,"num":2,"remain":20.0},{"uid":")" + list[1]->uid +
                R"(","id":5,"num":1,"remain":120.0}])");
  EXPECT_EQ(prefs.GetString("PlayerBurningTime"), "12.5");

  // A new process (a new world, the same preference store): the package comes back, the
  // burning time starts full again.
  const std::string saved = prefs.GetString("PlayerPackageLocalItems");
  // Lives beside the first world, so its store is fetched with Of(next). The stored burning time
  // is 12.5 here, yet loading the package leaves the new store at 300.
  kw::World next{config};
  PackageLocalItemsData& restored = PackageLocalItemsData::Of(next);
  restored.LoadPackageLocalData();
  ASSERT_EQ(restored.count(), 2u);
  EXPECT_FLOAT_EQ(restored.burningTime, 300);
  restored.SavePackageLocalData();
  EXPECT_EQ(prefs.GetString("PlayerPackageLocalItems"), saved);
}

// A null uid becomes an empty string in memory and null again when saved. The remain is written in
// short form, 12.3 and not the longer decimal value of the float, and 7 comes back as 7.0.
TEST_F(PackageStoreTest, AMissingUidReadsAndWritesAsNull) {
  const std::string text =
      R"([{"uid":null,"id":3,"num":2,"remain":12.3},{"uid":"a","id":5,"num":1,"remain":7}])";
  prefs.SetString("PlayerPackageLocalItems", text);
  store.LoadPackageLocalData();
  ASSERT_EQ(store.count(), 2u);
  EXPECT_EQ(store.packageLocalItemList->front()->uid, "");
  EXPECT_FLOAT_EQ(store.packageLocalItemList->front()->remain, 12.3f);
  store.SavePackageLocalData();
  EXPECT_EQ(prefs.GetString("PlayerPackageLocalItems"),
            R"([{"uid":null,"id":3,"num":2,"remain":12.3},{"uid":"a","id":5,"num":1,"remain":7.0}])");
}

TEST_F(PackageStoreTest, AnUnreadableStoredPackageIsKeptAsideAndAnEmptyOneUsed) {
  // The texts fail at different depths: broken JSON, a top level that is no array, an entry that
  // is no object, a field of the wrong type, a missing field, and numbers out of range.
  // 30000000000 does not fit a 32-bit int, 1e39 does not fit a float, and a num of 0 is refused.
  const std::vector<std::string> bad = {
      "",
      "[{\"uid\":\"a\"",
      "null",
      "{}",
      "42",
      R"("[]")",
      "[3]",
      R"([{"uid":5,"id":3,"num":1,"remain":20.0}])",
      R"([{"uid":"a","id":"3","num":1,"remain":20.0}])",
      R"([{"uid":"a","id":3,"num":1.5,"remain":20.0}])",
      R"([{"uid":"a","id":3,"num":1,"remain":"20"}])",
      R"([{"uid":"a","id":3,"num":1}])",
      R"([{"uid":"a","id":30000000000,"num":1,"remain":20.0}])",
      // No entry readable (a good one among bad ones is kept: StoredEntriesAreReadOneByOne).
      R"([{"uid":"a","id":3,"num":1,"remain":1e39},{"uid":"b","id":3,"num":0,"remain":1}])",
      "[1e400]",
  };
  for (const std::string& text : bad) {
    store.packageLocalItemList.reset();  // not loaded yet, for each case
    // Removes the copy kept by the previous case, which could otherwise pass for this one's.
    prefs.DeleteKey("PlayerPackageLocalItems.corrupt");
    prefs.SetString("PlayerPackageLocalItems", text);
    changes.count = 0;
    kw::LogCapture log;

    store.LoadPackageLocalData();

    ASSERT_TRUE(store.packageLocalItemList.has_value()) << text;
    EXPECT_EQ(store.count(), 0u) << text;
    EXPECT_EQ(changes.count, 1) << text;
    EXPECT_EQ(log.Count(kw::LogLevel::Warning), 1u) << text;
    EXPECT_EQ(log.records().size(), 1u) << text;
    // The text is moved, not copied: it must sit unchanged under the second key and be gone from
    // the first. The fallback tells a missing key from a stored text.
    EXPECT_EQ(prefs.GetString("PlayerPackageLocalItems.corrupt", "<none>"), text);
    EXPECT_FALSE(prefs.HasKey("PlayerPackageLocalItems")) << text;

    store.AddLocalItem(3, 1);  // usable
    EXPECT_EQ(store.count(), 1u) << text;
  }
}

// storedAfter is what the main key holds right after the load, with no save by the test; its
// fallback value means the key is gone.
struct StoredCase {
  const char* name;
  std::string text;
  std::vector<int> ids;  // of the entries read
  std::string warning;   // "" when none is logged
  std::string storedAfter;
};

// One entry that cannot be read costs that entry only; the text is kept aside as it was.
TEST_F(PackageStoreTest, StoredEntriesAreReadOneByOne) {
  const std::string three = R"({"uid":"a","id":3,"num":2,"remain":20.0})";
  const std::string five = R"({"uid":"b","id":5,"num":1,"remain":120.0})";
  // A load without bad entries leaves the text alone, so 3.0 is not rewritten as 3. With bad ones
  // the survivors are written back at once, and with no survivor the key is removed. The warning
  // counts entries from 0: entry 1, with the id 4.5, is the first bad one of four.
  const std::vector<StoredCase> cases = {
      {"good", "[" + three + "," + five + "]", {3, 5}, "", "[" + three + "," + five + "]"},
      {"integral floats",
       R"([{"uid":"a","id":3.0,"num":2.0,"remain":20}])",
       {3},
       "",
       R"([{"uid":"a","id":3.0,"num":2.0,"remain":20}])"},
      {"bad among good",
       "[" + three + R"(,{"uid":"x","id":4.5,"num":1,"remain":1},{"uid":"y","id":5,"num":1},)" + five + "]",
       {3, 5},
       "2 of its 4 entries were unreadable and are dropped (entry 1: \"id\" is not a whole number in range); "
       "2 kept",
       "[" + three + "," + five + "]"},
      {"all bad",
       R"([{"uid":"x","id":"3","num":1,"remain":1},null,{"uid":"z","id":3,"num":1,"remain":-2}])",
       {},
       "3 of its 3 entries were unreadable",
       "<none>"},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.name);
    store.packageLocalItemList.reset();  // not loaded yet, for each case
    prefs.DeleteKey("PlayerPackageLocalItems.corrupt");
    prefs.SetString("PlayerPackageLocalItems", c.text);
    kw::LogCapture log;

    store.LoadPackageLocalData();

    EXPECT_EQ(Ids(), c.ids);
    EXPECT_EQ(prefs.GetString("PlayerPackageLocalItems", "<none>"), c.storedAfter);
    if (c.warning.empty()) {
      EXPECT_EQ(log.records().size(), 0u);
      EXPECT_FALSE(prefs.HasKey("PlayerPackageLocalItems.corrupt"));
    } else {
      ASSERT_EQ(log.records().size(), 1u);
      EXPECT_EQ(log.Count(kw::LogLevel::Warning), 1u);
      // Looks for a part of the message only, so the wording around it may change.
      EXPECT_NE(log.records()[0].message.find(c.warning), std::string::npos) << log.records()[0].message;
      EXPECT_EQ(prefs.GetString("PlayerPackageLocalItems.corrupt", "<none>"), c.text);
    }
  }
}

// A remain or burning time that would not read back (infinity, NaN; a remain below 0) is
// never stored: the store keeps what it had and one error says why.
TEST_F(PackageStoreTest, AValueThatCannotBeReadBackIsNeverSaved) {
  StartEmpty();
  store.AddLocalItem(3, 1);
  store.SavePackageLocalData();
  const std::string package = prefs.GetString("PlayerPackageLocalItems");
  const std::string burning = prefs.GetString("PlayerBurningTime");
  // JSON has no form for infinity or NaN. The two keys are checked separately, which gives two
  // errors a round, and both keep their earlier text.
  for (const float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(bad);
    store.packageLocalItemList->front()->remain = bad;
    store.burningTime = bad;
    kw::LogCapture log;
    store.SavePackageLocalData();
    EXPECT_EQ(prefs.GetString("PlayerPackageLocalItems"), package);
    EXPECT_EQ(prefs.GetString("PlayerBurningTime"), burning);
    EXPECT_EQ(log.Count(kw::LogLevel::Error), 2u);
  }
  // Only the remain is bad now, so there is one error instead of two; a burning time of 100 is
  // accepted.
  store.packageLocalItemList->front()->remain = -1;
  store.burningTime = 100;
  kw::LogCapture log;
  store.SavePackageLocalData();
  EXPECT_EQ(prefs.GetString("PlayerPackageLocalItems"), package);
  EXPECT_EQ(log.Count(kw::LogLevel::Error), 1u) << "a remain below 0 is not a remain";
}

// A flame that burnt out a moment before the game closed leaves a burning time below 0: it is
// stored as it is, without an error, and reads back as the same number. The reader takes any
// number a float holds and nothing else.
TEST_F(PackageStoreTest, TheBurningTimeIsStoredAsItIsAndReadBackTolerantly) {
  StartEmpty();
  for (const float seconds : {-1.01f, -0.0f, 0.0f, 70.0f, 12.5f, 300.0f}) {
    SCOPED_TRACE(seconds);
    store.burningTime = seconds;
    kw::LogCapture log;
    store.SavePackageLocalData();
    EXPECT_EQ(log.Count(kw::LogLevel::Error), 0u);
    const std::optional<float> read = PackageLocalItemsJson::ReadBurningTime(prefs.GetString("PlayerBurningTime"));
    ASSERT_TRUE(read);
    // Compared exactly: the text must carry enough digits to give back the same float, also for
    // -1.01, which has no exact binary form.
    EXPECT_EQ(*read, seconds);
  }
  EXPECT_EQ(prefs.GetString("PlayerBurningTime"), "300.0");
  struct Case {
    const char* text;
    std::optional<float> seconds;
  };
  // Spaces around the number and an exponent are accepted. A quoted number, null, an array, a
  // second number or a value beyond the float range gives no result.
  for (const Case& c : {Case{"-1.01", -1.01f}, Case{"70", 70.0f}, Case{" 12.5 ", 12.5f}, Case{"1e2", 100.0f},
                        Case{"", std::nullopt}, Case{"\"70\"", std::nullopt}, Case{"null", std::nullopt},
                        Case{"[70]", std::nullopt}, Case{"1e39", std::nullopt}, Case{"70 71", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PackageLocalItemsJson::ReadBurningTime(c.text), c.seconds);
  }
}

// Uids come from the world's seeded numbers; a stored entry made by an earlier play on the
// same seed must not share its uid with a new one.
TEST_F(PackageStoreTest, ANewUidIsNeverOneThePackageHoldsAndRepeatsForTheSameStart) {
  // Returns the uid of the first item added in a new world that finds the given text stored. The
  // add itself loads the package, so the text only has to be set before it; the new entry is last
  // in the list.
  const auto firstUid = [&](const std::string& stored) {
    kw::World fresh{config};  // a new play on the same seed
    PackageLocalItemsData& package = PackageLocalItemsData::Of(fresh);
    prefs.SetString("PlayerPackageLocalItems", stored);
    package.AddLocalItem(5, 1);
    return package.packageLocalItemList->back()->uid;
  };
  const std::string onEmpty = firstUid("[]");
  // Stores the very uid this seed hands out first, so the next start is bound to run into it and
  // must choose another.
  const std::string stored = R"([{"uid":")" + onEmpty + R"(","id":5,"num":1,"remain":120.0}])";
  const std::string onStored = firstUid(stored);
  EXPECT_NE(onStored, onEmpty);
  EXPECT_EQ(firstUid(stored), onStored);  // the same seed and package: the same uid
  EXPECT_EQ(firstUid("[]"), onEmpty);
}

// The uid is left out, the line ends with a newline, and a whole remain prints as 20, unlike the
// 20.0 of the stored form.
TEST(PackageLocalItemTest, ToStringNamesIdCountAndRemain) {
  EXPECT_EQ((PackageLocalItem{"u", 3, 2, 20}).ToString(), "id:3,num:2,remain:20\n");
  EXPECT_EQ((PackageLocalItem{"u", 5, 1, 12.5f}).ToString(), "id:5,num:1,remain:12.5\n");
}

}  // namespace
