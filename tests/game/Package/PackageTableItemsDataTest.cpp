/*
 * Checks how the item table is read from JSON, from fixture folders and from the game's own
 * assets. Load and FromJson report bad data by throwing kw::DataError, while FindTableItem turns
 * the same failure into a logged error and a null result. The parameterized cases pass small JSON
 * texts straight to FromJson and compare the parts of the error one by one. The last test checks
 * the real table against the ids, weapon prefabs, event and art files listed in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/Resources.h"
#include "game/Package/PackageBurningItem.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Package/PackageUsableItem.h"
#include "game/Package/PackageWeaponItem.h"

namespace {

// Serves both as the name handed to FromJson and as the start of the expected log messages, so it
// has to equal the path the loader uses under a resource root.
const std::string kTableFile = "DataTable/Package/PackageTableItemsData.json";

TEST(PackageTableItemsDataTest, FindsRecordsByIdAndHandsOutTheSameOne) {
  kw::Resources resources({KW_FIXTURES_DIR "/game/ItemTable"});
  const PackageTableItem* fuel = PackageTableItemsData::FindTableItem(resources, 3);
  ASSERT_NE(fuel, nullptr);
  EXPECT_EQ(fuel->id, 3);
  EXPECT_EQ(fuel->imgPath, "Sprites/Items/Branch");
  EXPECT_TRUE(fuel->isCumulative);
  // Compares pointers, not contents: repeated lookups and loads must hand out the same object, so
  // a caller may compare records by address.
  EXPECT_EQ(PackageTableItemsData::FindTableItem(resources, 3), fuel);
  EXPECT_EQ(PackageTableItemsData::Load(resources), PackageTableItemsData::Load(resources));
  // An id without a record gives null and no exception.
  EXPECT_EQ(PackageTableItemsData::FindTableItem(resources, 4), nullptr);
}

TEST(PackageTableItemsDataTest, EachKindSetsItsTypeAndItsFields) {
  kw::Resources resources({KW_FIXTURES_DIR "/game/ItemTable"});
  auto table = PackageTableItemsData::Load(resources);
  ASSERT_EQ(table->dataList.size(), 5u);
  // Listed in file order. The ids have gaps, so the position in dataList is not derived from the
  // id: id 5 is at index 3 and id 8 at index 4.
  const std::vector<std::pair<int, ItemType>> expected = {{1, ItemType::Weapon},
                                                          {2, ItemType::Prop},
                                                          {3, ItemType::Burning},
                                                          {5, ItemType::Burning},
                                                          {8, ItemType::Weapon}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table->dataList[i]->id, expected[i].first) << i;
    EXPECT_EQ(table->dataList[i]->type, expected[i].second) << i;
  }
  // Pins the numeric values, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(ItemType::Burning), 0);
  EXPECT_EQ(static_cast<int>(ItemType::Weapon), 1);
  EXPECT_EQ(static_cast<int>(ItemType::Prop), 2);

  // The cast checks the concrete class of the record, which the type field alone does not prove.
  // It also gives access to the fields of that kind.
  auto* fuel = dynamic_cast<const PackageBurningItem*>(table->dataList[3].get());
  ASSERT_NE(fuel, nullptr);
  EXPECT_FLOAT_EQ(fuel->burningTime, 120);
  EXPECT_FALSE(fuel->isCumulative);
  auto* potion = dynamic_cast<const PackageUsableItem*>(table->dataList[1].get());
  ASSERT_NE(potion, nullptr);
  EXPECT_EQ(potion->usingEvent, "PlayerSpeedUpFor10Sec");

  auto* plain = dynamic_cast<const PackageWeaponItem*>(table->dataList[0].get());
  ASSERT_NE(plain, nullptr);
  EXPECT_FLOAT_EQ(plain->damage, 0);
  EXPECT_FLOAT_EQ(plain->minChargingTime, 1);
  EXPECT_FLOAT_EQ(plain->maxChargingTime, 2);
  EXPECT_EQ(plain->weaponPrefab, "");
  EXPECT_FLOAT_EQ(plain->maxFlyingSpeed, 1);
  EXPECT_FLOAT_EQ(plain->flyingTime, 3);

  auto* spear = dynamic_cast<const PackageWeaponItem*>(table->dataList[4].get());
  ASSERT_NE(spear, nullptr);
  // The expected text holds a real line break, so the escape in the JSON must be decoded and the
  // break kept.
  EXPECT_EQ(spear->description, "two\nlines");
  EXPECT_FLOAT_EQ(spear->damage, 5);
  EXPECT_FLOAT_EQ(spear->minChargingTime, 0.5f);
  EXPECT_FLOAT_EQ(spear->maxChargingTime, 1.5f);
  EXPECT_EQ(spear->weaponPrefab, "LivingWoodSpearWeapon");
  EXPECT_FLOAT_EQ(spear->maxFlyingSpeed, 14);
  EXPECT_FLOAT_EQ(spear->flyingTime, 0.8f);
}

// One faulty text and the error it must cause. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores and must be unique. An empty objectPath means the
// fault is in the top-level object, an empty field that no single field is to blame. The
// problemPart need only occur somewhere in the message.
struct BadTable {
  const char* name;
  const char* json;
  const char* objectPath;
  const char* field;
  const char* problemPart;
};

class PackageTableBadDataTest : public testing::TestWithParam<BadTable> {};

TEST_P(PackageTableBadDataTest, NamesTheFileTheRecordAndTheField) {
  const BadTable& c = GetParam();
  // A try block is used because the parts of the exception are examined. FAIL leaves the test when
  // nothing is thrown, and an exception of another type is not caught here, so it fails the test
  // too.
  try {
    PackageTableItemsData::FromJson(nlohmann::json::parse(c.json), kTableFile);
    FAIL() << "no error for " << c.name;
  } catch (const kw::DataError& e) {
    EXPECT_EQ(e.file(), kTableFile);
    EXPECT_EQ(e.objectPath(), c.objectPath);
    EXPECT_EQ(e.field(), c.field);
    EXPECT_NE(e.problem().find(c.problemPart), std::string::npos) << e.what();
  }
}

// The cases go from the outer structure inward: top level, list, record, kind, id, then single
// fields. Paths count from 0, so a fault in the second record is reported at "dataList[1]", as in
// WrongFieldType and RepeatedId. RepeatedId uses two different kinds to show that ids are unique
// across the whole table. In BurningTimeBeyondAFloat, 1e300 fits a double but exceeds the float
// limit of about 3.4e38, so parsing succeeds and the field check has to catch it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackageTableBadDataTest,
    testing::Values(
        BadTable{"NotAnObject", R"([])", "", "", "expected"},
        BadTable{"NoList", R"({})", "", "dataList", "missing"},
        BadTable{"UnknownTopKey", R"({"dataList": [], "version": 2})", "", "version", "not a field"},
        BadTable{"ListNotArray", R"({"dataList": {}})", "", "dataList", "expected an array"},
        BadTable{"RecordNotObject", R"({"dataList": [3]})", "dataList[0]", "", "expected a record"},
        BadTable{"NoKind", R"({"dataList": [{"id": 3}]})", "dataList[0]", "kind", "missing"},
        BadTable{"UnknownKind", R"({"dataList": [{"kind": "Food", "id": 3}]})", "dataList[0]", "kind",
                 "unknown kind \"Food\""},
        BadTable{"NoId", R"({"dataList": [{"kind": "PackageBurningItem"}]})", "dataList[0]", "id", "missing"},
        BadTable{"IdNotWhole", R"({"dataList": [{"kind": "PackageBurningItem", "id": 3.5}]})", "dataList[0]",
                 "id", "expected a whole number"},
        BadTable{
            "WrongFieldType",
            R"({"dataList": [{"kind": "PackageBurningItem", "id": 3}, {"kind": "PackageBurningItem", "id": 4, "burningTime": "long"}]})",
            "dataList[1]", "burningTime", "expected a number"},
        BadTable{"BurningTimeBeyondAFloat",
                 R"({"dataList": [{"kind": "PackageBurningItem", "id": 3, "burningTime": 1e300}]})",
                 "dataList[0]", "burningTime", "out of range"},
        BadTable{"NegativeBurningTime",
                 R"({"dataList": [{"kind": "PackageBurningItem", "id": 3, "burningTime": -5}]})",
                 "dataList[0]", "burningTime", "below 0"},
        BadTable{"FieldOfAnotherKind",
                 R"({"dataList": [{"kind": "PackageBurningItem", "id": 3, "damage": 2}]})", "dataList[0]",
                 "damage", "not a field"},
        BadTable{"Typo", R"({"dataList": [{"kind": "PackageUsableItem", "id": 3, "usingEvnet": "X"}]})",
                 "dataList[0]", "usingEvnet", "not a field"},
        BadTable{
            "RepeatedId",
            R"({"dataList": [{"kind": "PackageBurningItem", "id": 3}, {"kind": "PackageWeaponItem", "id": 3}]})",
            "dataList[1]", "id", "already used"}),
    [](const testing::TestParamInfo<BadTable>& info) { return info.param.name; });

TEST(PackageTableItemsDataTest, ABrokenTableFileIsAnErrorNotACrash) {
  kw::Resources resources({KW_FIXTURES_DIR "/game/BadItemTable"});
  EXPECT_THROW(PackageTableItemsData::Load(resources), kw::DataError);
  // The capture starts after the direct Load, so the count of one covers the FindTableItem call
  // alone.
  kw::LogCapture log;
  EXPECT_EQ(PackageTableItemsData::FindTableItem(resources, 3), nullptr);
  EXPECT_EQ(log.Count(kw::LogLevel::Error), 1u);
  EXPECT_TRUE(
      log.Contains(kw::LogLevel::Error,
                   kTableFile + ": object \"dataList[1]\", field \"burningTime\": expected a number"));
}

// Here the number is too large even for a double, so the JSON parser itself gives up. No record
// has been read by then, which is why the message names the file but no object or field.
TEST(PackageTableItemsDataTest, ANumberBeyondADoubleIsADataErrorNamingTheFile) {
  kw::Resources resources({KW_FIXTURES_DIR "/game/HugeNumberItemTable"});
  EXPECT_THROW(PackageTableItemsData::Load(resources), kw::DataError);
  kw::LogCapture log;
  EXPECT_EQ(PackageTableItemsData::FindTableItem(resources, 3), nullptr);
  EXPECT_EQ(log.Count(kw::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(kw::LogLevel::Error, kTableFile + ": unreadable JSON: number overflow"));
}

// The game's own table: the ids and kinds the game relies on, and art for every record.
TEST(PackageTableItemsDataTest, TheGameTableHoldsWhatTheGameNeeds) {
  kw::Resources resources({KW_ASSETS_DIR});
  auto table = PackageTableItemsData::Load(resources);
  for (int id : {3, 4, 5, 6, 7})
    EXPECT_NE(PackageTableItemsData::FindTableItem(resources, id), nullptr) << id;
  EXPECT_EQ(PackageTableItemsData::FindTableItem(resources, 6)->imgPath, "Sprites/Items/RedFruit");
  EXPECT_EQ(PackageTableItemsData::FindTableItem(resources, 7)->imgPath, "Sprites/Items/Kindling");

  // A set, because several weapons may share a prefab. The comparison at the end is exact: a new
  // prefab name, or a weapon without one, adds an element and fails until the list is updated.
  std::set<std::string> weaponPrefabs;
  bool speedUp = false;
  for (const auto& item : table->dataList) {
    EXPECT_FALSE(item->itemName.empty()) << item->id;
    EXPECT_FALSE(item->description.empty()) << item->id;
    // imgPath carries no extension, so ".png" is appended. The art is looked up in the generated
    // directory, so it must have been produced before this test runs.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(KW_GENERATED_DIR) / (item->imgPath + ".png")))
        << item->id << " " << item->imgPath;
    if (auto* weapon = dynamic_cast<const PackageWeaponItem*>(item.get()))
      weaponPrefabs.insert(weapon->weaponPrefab);
    // One prop with this event is enough; other props may raise different ones.
    if (auto* prop = dynamic_cast<const PackageUsableItem*>(item.get()))
      speedUp = speedUp || prop->usingEvent == "PlayerSpeedUpFor10Sec";
    if (auto* fuel = dynamic_cast<const PackageBurningItem*>(item.get())) {
      EXPECT_GT(fuel->burningTime, 0) << item->id;
    }
  }
  EXPECT_TRUE(speedUp);
  EXPECT_EQ(weaponPrefabs,
            (std::set<std::string>{"StoneWeapon", "NiceStickWeapon", "LivingWoodSpearWeapon"}));
}

}  // namespace
