/*
 * Runs the package inside the game scene. A test fills the store directly or lays items on the
 * ground, then presses keys, taps HUD buttons or calls the player, and compares the store, the
 * active cell, the hand sprite, the buttons and the events heard. Physics and input act only when
 * frames are stepped, so laying an item or moving the player is followed by Step before the result
 * is read. Listen() is called after the setup, which keeps the setup's own events out of the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "game/Package/PackageLocalItemsJson.h"
#include "game/Player/ItemInHand.h"
#include "tests/game/UI/GameSceneFixture.h"

namespace {

// Item ids of the game's table used here.
constexpr int kStone = 1;       // weapon, stacking
constexpr int kNiceStick = 2;   // weapon, not stacking
constexpr int kBranch = 3;      // burning 20 s, stacking
constexpr int kTerrorHeart = 5; // burning 120 s, not stacking
constexpr int kPotion = 9;      // prop "PlayerSpeedUpFor10Sec", stacking

// Appends one name per event in the order of arrival, so a single vector comparison checks which
// events came, how often and in what sequence.
struct EventLog {
  std::vector<std::string> heard;
  void Package() { heard.push_back("PackageLocalItemChanged"); }
  void Burning() { heard.push_back("UseBurningItem"); }
  void SpeedUp() { heard.push_back("PlayerSpeedUpFor10Sec"); }
};

class PackageManagerTest : public gametest::GameSceneTest {
 protected:
  // Registers the log by its address. The log is a fixture member, so it stays alive for the whole
  // test body.
  void Listen() {
    auto& events = ObserverManager::instance();
    events.AddEventListener("PackageLocalItemChanged", &log, &EventLog::Package);
    events.AddEventListener("UseBurningItem", &log, &EventLog::Burning);
    events.AddEventListener("PlayerSpeedUpFor10Sec", &log, &EventLog::SpeedUp);
  }
  kw::SceneObject* PickUpButton() { return hud->pickUpButtonTransform(); }
  std::string HandSprite() { return Object("Player/ItemInHand").GetComponent<kw::SpriteRenderer>()->sprite(); }
  // Gives -1 when no item is active, so an empty cell can be compared like any other id.
  int ActiveId() { return player->currentActiveItem ? player->currentActiveItem->id : -1; }

  EventLog log;
};

TEST_F(PackageManagerTest, StandingAtAnItemShowsThePickUpButtonAndItsTapTakesTheItem) {
  EXPECT_FALSE(PickUpButton()->activeSelf());
  DroppedItemController* item = Lay(kBranch, {0.2f, 0});
  Step(3);
  ASSERT_EQ(player->itemsInRange(), std::vector<DroppedItemController*>{item});
  EXPECT_TRUE(PickUpButton()->activeSelf());

  Tap("HUD/PickUpButton");
  ASSERT_EQ(Count(), 1u);
  EXPECT_EQ(Ids(0), kBranch);
  EXPECT_TRUE(player->itemsInRange().empty());
  EXPECT_FALSE(PickUpButton()->activeSelf());
  EXPECT_EQ(ActiveId(), kBranch);
  EXPECT_EQ(HandSprite(), "Sprites/Items/Branch");
}

TEST_F(PackageManagerTest, WalkingAwayFromTheLastItemInRangeHidesTheButton) {
  Lay(kBranch, {0.2f, 0});
  Lay(kPotion, {-0.2f, 0});
  Step(3);
  ASSERT_EQ(player->itemsInRange().size(), 2u);
  player->transform().SetPosition({5, 5, 0});
  Step(3);
  EXPECT_TRUE(player->itemsInRange().empty());
  EXPECT_FALSE(PickUpButton()->activeSelf());
  EXPECT_EQ(Count(), 0u);
}

TEST_F(PackageManagerTest, WithAFullPackageOnlyTheFirstItemInRangeIsTried) {
  store.AddLocalItem(kStone, 1);
  // The sticks do not stack, so seven of them take seven cells; with the stone that makes the 8
  // entries counted below.
  for (int i = 0; i < 7; ++i) store.AddLocalItem(kNiceStick, 1);
  DroppedItemController* refused = Lay(kTerrorHeart, {0.1f, 0});
  // Stepping between the two Lay calls puts the first item into the range list before the second
  // exists. The test depends on that order.
  Step(2);
  Lay(kStone, {-0.1f, 0});  // would stack on the stone held, but stands second
  Step(2);
  ASSERT_EQ(player->itemsInRange().size(), 2u);
  Listen();
  player->PickUpItems();
  EXPECT_EQ(Count(), 8u);
  EXPECT_EQ(store.FindLocalItem(kStone)->num, 1);
  // A refused item raises none of the three events, and the stone's count stays at 1 because the
  // second item is not tried in its place.
  EXPECT_TRUE(log.heard.empty());
  EXPECT_EQ(player->itemsInRange().front(), refused);
}

TEST_F(PackageManagerTest, QAndESelectCellsWithoutWrappingAndTheHudFollows) {
  store.AddLocalItem(kBranch, 1);
  store.AddLocalItem(kStone, 1);
  struct Case {
    kw::Key key;
    int index, id;
    const char* hand;
    bool use, attack;
  };
  // Each row presses one key and continues from the state the row before left. Q at index 0 stays
  // at 0, E climbs to 7 and a further E stays there, then Q steps back to 6. The burning branch
  // shows the use button, the stone as a weapon shows the attack button, and an empty cell shows
  // neither.
  const Case cases[] = {
      {kw::Key::Q, 0, kBranch, "Sprites/Items/Branch", true, false},
      {kw::Key::E, 1, kStone, "Sprites/Items/Stone", false, true},
      {kw::Key::E, 2, -1, "", false, false},
      {kw::Key::E, 3, -1, "", false, false},
      {kw::Key::E, 4, -1, "", false, false},
      {kw::Key::E, 5, -1, "", false, false},
      {kw::Key::E, 6, -1, "", false, false},
      {kw::Key::E, 7, -1, "", false, false},
      {kw::Key::E, 7, -1, "", false, false},
      {kw::Key::Q, 6, -1, "", false, false},
  };
  for (const Case& c : cases) {
    Press(c.key);
    SCOPED_TRACE(testing::Message() << "index " << c.index);
    EXPECT_EQ(player->currentActiveItemIndex(), c.index);
    EXPECT_EQ(ActiveId(), c.id);
    EXPECT_EQ(HandSprite(), c.hand);
    EXPECT_EQ(hud->useItemButton()->activeSelf(), c.use);
    EXPECT_EQ(hud->attackButton()->activeSelf(), c.attack);
  }
  // Q and E in the same frame: Q wins.
  player->ChangeCurrentActiveItem(3);
  // Both keys are fed before the single Step, so they count as pressed in one frame. From index 3
  // the result 2 means only Q acted: E alone would give 4, and both together would give 3.
  input().FeedKey(kw::Key::Q, true);
  input().FeedKey(kw::Key::E, true);
  Step();
  EXPECT_EQ(player->currentActiveItemIndex(), 2);
}

TEST_F(PackageManagerTest, UsingABurningItemRefuelsToTheCapThenTheNextEntryMovesIn) {
  store.AddLocalItem(kStone, 1);
  store.AddLocalItem(kPotion, 1);
  store.AddLocalItem(kTerrorHeart, 1);  // remain 120
  store.AddLocalItem(kBranch, 2);
  player->ChangeCurrentActiveItem(2);
  // The terror heart adds 120, so 250 would become 370 and is cut to 300. The tolerance covers
  // what burns during the frame of the key press.
  store.burningTime = 250;
  Listen();

  Press(kw::Key::F);
  EXPECT_NEAR(store.burningTime, 300, 0.1f);
  // The package change is announced before the use here; for a prop the order is the reverse.
  EXPECT_EQ(log.heard, (std::vector<std::string>{"PackageLocalItemChanged", "UseBurningItem"}));
  ASSERT_EQ(Count(), 3u);
  // The used entry was the only one of its kind and disappears, so the branch moves from cell 3 to
  // cell 2. The index stays while the item under it changes, and the hand must follow.
  EXPECT_EQ(player->currentActiveItemIndex(), 2);
  EXPECT_EQ(ActiveId(), kBranch);
  EXPECT_EQ(HandSprite(), "Sprites/Items/Branch");

  // Below the cap the full 20 s count: 100 + 20 = 120. The branch stack only drops from 2 to 1, so
  // its entry remains.
  store.burningTime = 100;
  Tap("HUD/UseItemButton");
  EXPECT_NEAR(store.burningTime, 120, 0.1f);
  EXPECT_EQ(store.FindLocalItem(kBranch)->num, 1);
}

TEST_F(PackageManagerTest, UsingAPropFiresItsEventAndAWeaponIsNotUsed) {
  store.AddLocalItem(kStone, 1);
  store.AddLocalItem(kPotion, 2);
  Listen();
  const float before = store.burningTime;

  Press(kw::Key::F);  // cell 0: the stone
  EXPECT_TRUE(log.heard.empty());
  EXPECT_EQ(store.FindLocalItem(kStone)->num, 1);

  player->ChangeCurrentActiveItem(1);
  // Cleared so that the comparison sees only what the key press itself raises.
  log.heard.clear();
  Press(kw::Key::F);
  EXPECT_EQ(log.heard, (std::vector<std::string>{"PlayerSpeedUpFor10Sec", "PackageLocalItemChanged"}));
  EXPECT_EQ(store.FindLocalItem(kPotion)->num, 1);
  // Burning goes on during the steps, so the time may fall but must not rise: a prop adds no fuel.
  EXPECT_LE(store.burningTime, before);
}

TEST_F(PackageManagerTest, DiscardingLaysExactlyOneItemAtThePlayer) {
  store.AddLocalItem(kBranch, 3);
  player->transform().SetPosition({2, -1, 0});
  Step();
  // Counted first because the check is for one more item than before, whatever already lies in the
  // scene.
  const std::size_t lyingBefore = world.FindObjectsOfType<DroppedItemController>().size();

  Press(kw::Key::X);
  EXPECT_EQ(store.FindLocalItem(kBranch)->num, 2);
  std::vector<DroppedItemController*> lying = world.FindObjectsOfType<DroppedItemController>();
  ASSERT_EQ(lying.size(), lyingBefore + 1);
  const DroppedItemController* laid = nullptr;
  // Objects named "Branch" are passed over, so the match is a branch item lying under another
  // name.
  for (auto* item : lying)
    if (item->tableItem && item->tableItem->id == kBranch && item->gameObject().name() != "Branch") laid = item;
  ASSERT_NE(laid, nullptr);
  EXPECT_TRUE(laid->isShotOnEnable);
  EXPECT_NEAR(laid->transform().position().x, 2, 0.5f);
  EXPECT_NEAR(laid->transform().position().y, -1, 0.5f);

  player->ChangeCurrentActiveItem(5);
  Press(kw::Key::X);  // an empty cell: nothing
  EXPECT_EQ(store.FindLocalItem(kBranch)->num, 2);
}

TEST_F(PackageManagerTest, ThePackageIsKeptInThePreferenceStoreAndRestoredByTheNextProcess) {
  store.AddLocalItem(kBranch, 2);
  store.AddLocalItem(kNiceStick, 1);
  const std::string kept = prefs.GetString(PackageLocalItemsData::kPackageKey);
  // If the list cannot be written, the fallback text takes part in the comparison and makes it
  // fail with a readable message.
  EXPECT_EQ(kept,
            PackageLocalItemsJson::WritePackage(*store.packageLocalItemList).value_or("<not storable>"));

  // The next process: a new world with a fresh store, the same preference file contents.
  const std::string uid = store.FindLocalItem(kNiceStick)->uid;
  // Built from the same config as the fixture's world, and its store is fetched through Of(next)
  // so that the fixture's store is not read by mistake.
  kw::World next{config};
  PackageLocalItemsData& restored = PackageLocalItemsData::Of(next);
  restored.LoadPackageLocalData();
  ASSERT_EQ(restored.count(), 2u);
  EXPECT_EQ(restored.FindLocalItem(kBranch)->num, 2);
  // The uid comes back from the stored text and is not generated anew on loading.
  EXPECT_EQ(restored.FindLocalItem(kNiceStick)->uid, uid);
  EXPECT_EQ(restored.burningTime, PackageLocalItemsData::kMaxBurningTime);
}

}  // namespace
