/*
 * Drives the package bar of the real HUD and checks what it shows: cell looks, the gliding
 * highlight, selection by key and tap, and the hold-to-discard button. The tests change the shared
 * item store, feed input or select a cell through the player, step the world and read the widgets
 * back. Animated values depend on how many 0.02 s frames have run, so the order of steps and
 * checks matters. The discard tests build on the panel fixture and add a finger that can stay down
 * across frames.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/UI/Package/DiscardItemController.h"
#include "game/UI/Package/PackageUICellController.h"
#include "game/UI/Package/PackageUIController.h"
#include "tests/game/UI/GameSceneFixture.h"

namespace {

constexpr int kStone = 1;
constexpr int kBranch = 3;
constexpr int kLog = 4;

class PackagePanelTest : public gametest::GameSceneTest {
 protected:
  // The base set-up has to run first: it loads the scene and fills in `hud`, from which the panel
  // is taken. The count of eight is asserted because Cell() indexes without a bounds check and the
  // tests reach up to index 7.
  void SetUp() override {
    GameSceneTest::SetUp();
    panel = hud->packageUIController();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->PackageCells.size(), 8u);
  }
  PackageUICellController& Cell(int i) { return *panel->PackageCells[i]; }
  kw::Color ColorOf(int i) { return Cell(i).image()->color(); }
  float ScaleOf(int i) { return Cell(i).transform().localScale().x; }
  float TiltOf(int i) { return Cell(i).transform().localEulerAngles().z; }
  // Where the highlight stands over cell i: the cell, its slot and "Cell" together.
  kw::Vec3 OverCell(int i) {
    const kw::Transform& cell = Cell(i).transform();
    // The highlight is a sibling of "Cell" under "Package", so three local positions add up to its
    // coordinates. The plain sum holds while the slot and "Cell" are neither rotated nor scaled.
    return cell.localPosition() + cell.parent()->localPosition() + cell.parent()->parent()->localPosition();
  }
  kw::Vec3 HighLightAt() { return panel->highLightFrame()->transform().localPosition(); }
  float ArrowScale() { return panel->arrow()->transform().localScale().x; }

  PackageUIController* panel = nullptr;
};

void ExpectColor(kw::Color actual, kw::Color expected) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[c], expected[c], 1e-3f) << "channel " << c;
}

TEST_F(PackagePanelTest, CellsShowThePackageEntriesAndEmptyCellsAreInvisible) {
  store.AddLocalItem(kBranch, 1);
  store.AddLocalItem(kStone, 1);
  store.AddLocalItem(kLog, 1);
  const char* sprites[] = {"Sprites/Items/Branch", "Sprites/Items/Stone", "Sprites/Items/Log"};
  // No frame runs between adding and checking, so the cells have to follow the store at once. They
  // keep the order of adding, not of ids: 3, 1, 4 gives branch, stone, log.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Cell(i).idx(), i);
    EXPECT_EQ(Cell(i).image()->sprite(), i < 3 ? sprites[i] : "");
    EXPECT_EQ(ColorOf(i).w, i < 3 ? 1.0f : 0.0f);
  }
}

TEST_F(PackagePanelTest, TheHighlightGlidesToTheSelectedCellWithThePulsingArrow) {
  store.AddLocalItem(kBranch, 1);
  store.AddLocalItem(kStone, 1);
  const kw::Vec3 start = HighLightAt();
  EXPECT_NEAR(glm::distance(start, OverCell(0)), 0, 1e-3f);

  Press(kw::Key::E);  // two frames of the 0.3 s glide have run
  // After 0.04 s of 0.3 s the highlight must have left cell 0 without having reached cell 1, which
  // rules out a jump.
  EXPECT_GT(glm::distance(HighLightAt(), start), 1);
  EXPECT_GT(glm::distance(HighLightAt(), OverCell(1)), 1);
  EXPECT_GT(ArrowScale(), 1);
  StepSeconds(0.3f);
  EXPECT_NEAR(glm::distance(HighLightAt(), OverCell(1)), 0, 1e-3f);
  // With the key press and the wait before it, about 0.94 s have passed, beyond the arrow's 0.6 s.
  StepSeconds(0.6f);
  EXPECT_EQ(panel->lastIdx(), 1);
  EXPECT_FLOAT_EQ(ArrowScale(), 1);  // enlarged for 0.3 s, back over 0.3 s
  ExpectColor(ColorOf(1), {1, 1, 1, 1});
  EXPECT_FLOAT_EQ(ScaleOf(1), 1.3f);
  EXPECT_NEAR(TiltOf(1), 0, 1e-3f);
  ExpectColor(ColorOf(0), {0.5f, 0.5f, 0.5f, 1});
  EXPECT_FLOAT_EQ(ScaleOf(0), 1);
  EXPECT_NEAR(TiltOf(0), 7, 1e-3f);

  // The same cell again moves nothing; the arrow only shrinks back once more.
  player->ChangeCurrentActiveItem(1);
  Step();
  EXPECT_NEAR(glm::distance(HighLightAt(), OverCell(1)), 0, 1e-3f);
  EXPECT_FLOAT_EQ(ScaleOf(1), 1.3f);

  // An empty cell takes its empty look at once.
  player->ChangeCurrentActiveItem(4);
  // Checked without a step, so a tween towards this look would fail here. Alpha is 0, unlike the
  // grey of a filled cell.
  ExpectColor(ColorOf(4), {0.5f, 0.5f, 0.5f, 0});
  EXPECT_FLOAT_EQ(ScaleOf(4), 1);
  EXPECT_NEAR(TiltOf(4), 7, 1e-3f);
}

TEST_F(PackagePanelTest, EmptyingTheSelectedCellRightAfterSelectingItLeavesItInvisible) {
  store.AddLocalItem(kBranch, 1);
  store.AddLocalItem(kLog, 1);
  Press(kw::Key::E);  // the log, turning white
  // The colour tween has run for just 0.04 s when the item goes. If it kept running, it would
  // bring alpha back to 1 within the second that follows.
  store.RemoveLocalItem(kLog, 1);
  StepSeconds(1);
  EXPECT_EQ(ColorOf(1).w, 0);
}

TEST_F(PackagePanelTest, TappingACellSelectsIt) {
  store.AddLocalItem(kBranch, 1);
  store.AddLocalItem(kStone, 1);
  Tap("HUD/Package/Cell/Slot (1)/Item");
  EXPECT_EQ(player->currentActiveItemIndex(), 1);
  EXPECT_EQ(player->currentActiveItem->id, kStone);
  // An empty cell can be selected too: the index moves to 6 and the current item becomes null.
  Tap("HUD/Package/Cell/Slot (6)/Item");
  EXPECT_EQ(player->currentActiveItemIndex(), 6);
  EXPECT_EQ(player->currentActiveItem, nullptr);
}

class DiscardButtonTest : public PackagePanelTest {
 protected:
  void SetUp() override {
    PackagePanelTest::SetUp();
    discard = Object("HUD/DiscardButton").GetComponent<DiscardItemController>();
    fill = Object("HUD/DiscardButton/WhiteFill").GetComponent<kw::Image>();
    ASSERT_NE(discard, nullptr);
    ASSERT_NE(fill, nullptr);
    centre = CentreOf("HUD/DiscardButton");
  }
  // Down() and Up() queue the event without running a frame; the caller has to step before the
  // button reacts.
  void Down() { input().FeedPointer(3, centre, kw::PointerPhase::Down); }
  void Up() { input().FeedPointer(3, centre, kw::PointerPhase::Up); }

  DiscardItemController* discard = nullptr;
  kw::Image* fill = nullptr;
  kw::Vec2 centre{0};
};

TEST_F(DiscardButtonTest, AHoldLongerThanLongPushTimeDiscardsOneItemAndTheFillShowsTheHold) {
  store.AddLocalItem(kBranch, 3);
  Down();
  StepSeconds(1);
  EXPECT_TRUE(discard->isPushing());
  // Half full after 1 s means a full hold takes about 2 s; the tolerance of 0.02 is worth two
  // frames. The next wait brings the hold to 2.1 s, just past the end.
  EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.02f);
  EXPECT_EQ(store.FindLocalItem(kBranch)->num, 3);
  StepSeconds(1.1f);
  EXPECT_EQ(store.FindLocalItem(kBranch)->num, 2);
  EXPECT_FALSE(discard->isPushing());
  // Longer than a whole further hold, so a button that started over would bring the count down to
  // 1.
  StepSeconds(3);  // still held: no more
  EXPECT_EQ(store.FindLocalItem(kBranch)->num, 2);
  EXPECT_EQ(fill->fillAmount(), 0);
  Up();
  Step();
}

TEST_F(DiscardButtonTest, AnEarlyReleaseDiscardsNothingAndANoItemPressIsIgnored) {
  store.AddLocalItem(kBranch, 1);
  Down();
  StepSeconds(1.5f);
  Up();
  StepSeconds(0.1f);
  EXPECT_EQ(store.FindLocalItem(kBranch)->num, 1);
  EXPECT_EQ(fill->fillAmount(), 0);

  // The single branch sits in cell 0, so cell 3 is empty and there is nothing to discard, even
  // with a press longer than the full hold.
  player->ChangeCurrentActiveItem(3);
  Down();
  StepSeconds(2.5f);
  EXPECT_FALSE(discard->isPushing());
  EXPECT_EQ(fill->fillAmount(), 0);
  Up();
  Step();
  EXPECT_EQ(store.FindLocalItem(kBranch)->num, 1);
}

}  // namespace
