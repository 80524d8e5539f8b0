/*
 * Plays the game's captions, deaths and endings in a simulated world and checks the state at
 * chosen moments. The caption tests prepare a caption on the controller, show it, then step the
 * clock to points measured from that show; a held-back scene load is tied to the same timeline.
 * They also check that one controller serves a world and outlives its scene changes. The respawn
 * tests open a small scene with or without that controller, burn the player out and compare the
 * respawn with the caption still on screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneLoad.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/RichTextReveal.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiText.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/Entity/GameWorldTest.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameSceneController.h"
#include "game/Game/StartMenuController.h"
#include "game/Package/PackageTableItem.h"
#include "game/Player/PlayerHealthController.h"
#include "game/UI/LifeLine/LifeLineController.h"
#include "game/UI/UIManager.h"

namespace {

// Captions on a clock of exact eighths of a second, so every step of a timeline falls on a
// frame boundary.
class CaptionTest : public gametest::GameWorldTest {
 protected:
  // A power of two, so adding it up stays exact in a float: 1.875 s is 15 frames and 2 s is 16.
  static constexpr float kTick = 0.125f;

  CaptionTest() {
    captions = world.Instantiate("Prefabs/UI/GameSceneController");
    scenes = captions->GetComponent<GameSceneController>();
  }
  // The argument counts from the last ShowNow, not from the previous call: RunTo(4) after RunTo(3)
  // runs one more second. Before any ShowNow, shownAt is 0 and the argument is plain world time.
  void RunTo(float secondsAfterShow) {
    while (world.time().time < shownAt + secondsAfterShow) world.Frame(kTick);
  }
  // A prepared caption stands still until Show, so the timeline's zero is taken here and not at
  // BlackBackGround.
  void ShowNow() {
    scenes->Show();
    shownAt = world.time().time;
  }
  float black() const { return scenes->blackBackGround()->color().w; }
  bool blackShown() const { return scenes->blackBackGround()->gameObject().activeSelf(); }
  const std::string& shown() const { return scenes->_textA->text(); }

  kw::SceneObject* captions = nullptr;
  GameSceneController* scenes = nullptr;
  float shownAt = 0;
};

TEST_F(CaptionTest, ATurnOffCaptionFadesInRevealsHoldsAndFadesOut) {
  const std::string message = "一二三四五六七八";
  // Both passes use the same controller, so the second also shows that a finished caption can be
  // followed by another.
  for (const bool withFore : {false, true}) {
    SCOPED_TRACE(withFore ? "with a start menu" : "without");
    kw::SceneObject* menu = nullptr;
    kw::Transform* fore = nullptr;
    if (withFore) {
      menu = &world.CreateObject("StartMenu");
      menu->AddComponent<StartMenuController>();
      fore = &world.CreateObject("fore", &menu->transform()).transform();
      fore->SetLocalScale(kw::Vec3(0, 0, 1));
      world.Frame(kTick);  // the menu's first frame prepares the opening; ours replaces it
    }
    // With a menu, "fore" grows to full size during the first second and the black waits for it,
    // so the later times all move by one second.
    const float lead = withFore ? 1 : 0;
    scenes->BlackBackGround(message, false, true);
    world.Frame(kTick);
    EXPECT_FALSE(blackShown()) << "prepared, not shown";
    EXPECT_EQ(black(), 0);
    ShowNow();
    EXPECT_TRUE(blackShown());
    if (fore) {
      RunTo(0.5f);
      EXPECT_GT(fore->localScale().x, 0);
      EXPECT_LT(fore->localScale().x, 1);
      EXPECT_EQ(black(), 0);
      RunTo(1);
      EXPECT_EQ(fore->localScale(), kw::Vec3(1));
    }
    // One frame before the end of the two-second fade to black, to pin down its length.
    RunTo(lead + 1.875f);
    EXPECT_LT(black(), 1);
    EXPECT_GT(black(), 0);
    RunTo(lead + 2);
    EXPECT_EQ(black(), 1);
    EXPECT_EQ(shown(), "");
    // The reveal runs from second 2 to second 6. At 4 it is half done, and easing out gives 1 - (1
    // - 0.5)² = 0.75, so 6 of the 8 characters show.
    RunTo(lead + 4);
    EXPECT_EQ(shown(), "一二三四五六") << "half the time, eased: three quarters of the text";
    EXPECT_EQ(scenes->_text->text(), shown());
    RunTo(lead + 6);
    EXPECT_EQ(shown(), message);
    // The full text holds for a second after the reveal; from 7 to 9 text and black fade together,
    // and 8 is the middle.
    RunTo(lead + 7);
    EXPECT_EQ(black(), 1);
    EXPECT_EQ(scenes->_textA->color.w, 1);
    RunTo(lead + 8);
    EXPECT_GT(black(), 0);
    EXPECT_LT(black(), 1);
    EXPECT_LT(scenes->_textA->color.w, 1);
    EXPECT_TRUE(blackShown());
    RunTo(lead + 9);
    EXPECT_EQ(black(), 0);
    EXPECT_EQ(scenes->_textA->color.w, 0);
    // At the end the background is switched off, not just left transparent.
    EXPECT_FALSE(blackShown());
    if (menu) world.Destroy(*menu);
    world.Frame(kTick);
  }
}

TEST_F(CaptionTest, WithoutTurnOffTheMessageStaysOnBlack) {
  scenes->BlackBackGround("完", false, false);
  ShowNow();
  RunTo(7);
  EXPECT_EQ(shown(), "完");
  // Far past second 9, where a caption with turn-off would be gone.
  RunTo(60);
  EXPECT_EQ(black(), 1);
  EXPECT_EQ(shown(), "完");
  EXPECT_EQ(scenes->_textA->color.w, 1);
  EXPECT_TRUE(blackShown());
}

TEST_F(CaptionTest, AnEmptyMessageTakesTheFullTime) {
  scenes->BlackBackGround("", false, true);
  ShowNow();
  // Two seconds of fade, four of reveal and one of hold make 7, so this is the last frame before
  // the fade-out. A reveal that took no time for an empty text would already be fading.
  RunTo(6.875f);
  EXPECT_EQ(black(), 1) << "still black through the empty reveal and the hold";
  RunTo(8);
  EXPECT_GT(black(), 0);
  EXPECT_TRUE(blackShown());
  RunTo(9);
  EXPECT_FALSE(blackShown());
}

TEST_F(CaptionTest, ACaptionPreparedWhileAnotherPlaysDoesNotStopIt) {
  scenes->BlackBackGround("甲乙丙丁", false, false);
  ShowNow();
  RunTo(3);
  // A quarter of the reveal eases to 1 - 0.75² = 0.4375; of four characters that is 1.75, shown as
  // two.
  EXPECT_EQ(shown(), "甲乙");
  scenes->BlackBackGround("", false, true);  // prepared, paused, never shown
  // Both captions write to the same text, so preparing the second clears it. The running one fills
  // it again on its next frame, with 0.75 * 4 = 3 characters at second 4.
  EXPECT_EQ(shown(), "");
  RunTo(4);
  EXPECT_EQ(shown(), "甲乙丙") << "the playing caption goes on revealing";
  RunTo(30);
  EXPECT_EQ(shown(), "甲乙丙丁");
  EXPECT_EQ(black(), 1);
}

TEST_F(CaptionTest, TheHeldBackLoadIsReleasedOnlyWhenACaptionWithSceneTurnsTheScreenBlack) {
  scenes->StartLoad(0);
  const auto load = scenes->pendingLoad();
  ASSERT_NE(load, nullptr);
  RunTo(10);  // not shown: nothing lets it go
  EXPECT_FALSE(load->allowSceneActivation);
  EXPECT_FALSE(load->isDone);
  EXPECT_NE(world.activeScene()->buildIndex(), 0);

  // A caption with `scene` false prepared over the opening one does not let it go either.
  scenes->BlackBackGround("", false, true);
  ShowNow();
  RunTo(20);
  EXPECT_FALSE(load->allowSceneActivation);

  // The caption prepared above took the opening's place, so StartLoad is called again to prepare
  // it, and pendingLoad is read anew for the load this show must release.
  scenes->StartLoad(0);
  const auto opening = scenes->pendingLoad();
  ShowNow();
  RunTo(1.875f);
  EXPECT_FALSE(opening->allowSceneActivation);
  RunTo(2);
  EXPECT_EQ(black(), 1);
  EXPECT_TRUE(opening->allowSceneActivation) << "released in the frame the screen is black";
  // Activation is only allowed so far; the scene changes in the frames that follow.
  world.Frame(kTick);
  world.Frame(kTick);
  EXPECT_EQ(world.activeScene()->buildIndex(), 0);
  EXPECT_TRUE(opening->isDone);
  RunTo(4);
  // The same half-way point as in the first test, three quarters after easing, counted in visible
  // characters rather than bytes.
  EXPECT_EQ(shown(), kw::RevealRichText(GameSceneController::kOpening,
                                        kw::CountVisibleChars(GameSceneController::kOpening) * 3 / 4))
      << "the opening goes on over the new scene";
  RunTo(3 + 6);
  EXPECT_FALSE(blackShown());
}

TEST_F(CaptionTest, EveryWorldHasItsOwnController) {
  kw::World other{{.registry = &gametest::Registry(), .resourceRoots = {KW_ASSETS_DIR, KW_GENERATED_DIR}}};
  kw::AddEngineSystems(other);
  GameSceneController* theirs = nullptr;
  {
    kw::World::LiveScope live(other);
    kw::SceneObject* made = other.Instantiate("Prefabs/UI/GameSceneController");
    ASSERT_NE(made, nullptr);
    // Gives a controller that took itself for a duplicate the frame in which it would go.
    other.Frame(kTick);
    theirs = GameSceneController::Instance();
    EXPECT_EQ(theirs, made->GetComponent<GameSceneController>()) << "not destroyed for the first world's";
  }
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(theirs, scenes);
  // Asked again with the first world live, Instance() must give that world's controller and not
  // the one made last.
  kw::World::LiveScope live(world);
  EXPECT_EQ(GameSceneController::Instance(), scenes);
}

TEST_F(CaptionTest, ASecondControllerDestroysItselfAndTheFirstSurvivesSceneChanges) {
  kw::SceneObject* second = world.Instantiate("Prefabs/UI/GameSceneController");
  ASSERT_NE(second, nullptr);
  world.Frame(kTick);
  EXPECT_EQ(GameSceneController::Instance(), scenes);
  EXPECT_EQ(world.FindObjectsOfType<GameSceneController>().size(), 1u);

  ASSERT_TRUE(world.LoadScene(0));  // the start menu brings a controller of its own
  world.Frame(kTick);
  EXPECT_EQ(GameSceneController::Instance(), scenes);
  EXPECT_EQ(world.FindObjectsOfType<GameSceneController>().size(), 1u);
  EXPECT_EQ(world.activeScene()->buildIndex(), 0);
  // The menu works through the surviving controller, so the load is found on `scenes` and not on
  // the one that came with the scene.
  EXPECT_NE(scenes->pendingLoad(), nullptr) << "the start menu started loading the game scene";
  EXPECT_EQ(scenes->pendingLoad()->buildIndex, 1);
}

// Deaths in the game scene, with and without the caption controller from the start menu.
class RespawnTest : public gametest::GameWorldTest {
 protected:
  // The captions come before the scene, as they do when the start menu leads into the game; the
  // controller survives the load.
  void Open(bool withCaptions) {
    if (withCaptions) captions = world.Instantiate("Prefabs/UI/GameSceneController");
    ASSERT_TRUE(world.LoadScene(2));  // the clearing: the game scene's flow in a small place
    Step();
    health = world.FindObjectOfType<PlayerHealthController>();
    ASSERT_NE(health, nullptr);
    player = &health->gameObject();
  }
  // A reference to the game's own value, so a test can both read and shorten the time left.
  float& burningTime() { return PackageLocalItemsData::instance().burningTime; }
  // Burns the player out somewhere away from the origin and waits for its death.
  void Die() {
    player->transform().SetPosition(kw::Vec3(3, -2, 0));
    StepSeconds(1.2f);  // past any invincibility
    burningTime() = 0.01f;
    // The limit ends the wait if death never comes, and the ASSERT below then reports it.
    for (int frames = 0; !health->isDying && frames < 200; ++frames) Step();
    ASSERT_TRUE(health->isDying);
  }
  GameSceneController* scenes() const { return GameSceneController::Instance(); }

  kw::SceneObject* captions = nullptr;
  PlayerHealthController* health = nullptr;
  kw::SceneObject* player = nullptr;
};

TEST_F(RespawnTest, EveryDeathBringsThePlayerBackAtTheOriginWith70Seconds) {
  Open(true);
  for (int death = 0; death < 3; ++death) {
    SCOPED_TRACE(death);
    Die();
    const float diedAt = Now();
    EXPECT_TRUE(scenes()->blackBackGround()->gameObject().activeSelf()) << "the death caption shows";
    // Just short of the respawn, to show that the player does not return early.
    StepSeconds(4.9f);
    EXPECT_FALSE(player->activeSelf());
    while (Now() < diedAt + GameManager::kRespawnSeconds) Step();
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(health->isDying);
    // The time burns down again from the respawn on, hence the tolerance.
    EXPECT_NEAR(burningTime(), 70, 0.05f);
    EXPECT_NEAR(glm::length(player->transform().position()), 0, 1e-3f);
    EXPECT_EQ(health->mHp, health->maxHp) << "a hit after the respawn is a hit, not a death";
    EXPECT_EQ(scenes()->blackBackGround()->color().w, 1) << "still black at the respawn";
    StepSeconds(4.1f);
    EXPECT_FALSE(scenes()->blackBackGround()->gameObject().activeSelf());
    EXPECT_NEAR(UIManager::instance()->lifeLineController()->val, burningTime(), 0.05f);
  }
}

TEST_F(RespawnTest, ADeathAfterAnEndingRespawnsBehindTheEndingsCaptionWhichStays) {
  Open(true);
  auto* manager = world.FindObjectOfType<GameManager>();
  manager->EndingB();
  EXPECT_TRUE(manager->ended());
  // Long enough for the ending's text to be fully revealed before the player dies.
  StepSeconds(8);
  Die();
  const float diedAt = Now();
  while (Now() < diedAt + GameManager::kRespawnSeconds) Step();
  EXPECT_TRUE(player->activeSelf());
  EXPECT_NEAR(burningTime(), 70, 0.05f);
  // More than twice the nine seconds of a caption that turns off: had the death shown one, the
  // black would be gone by now.
  StepSeconds(20);
  EXPECT_EQ(scenes()->blackBackGround()->color().w, 1);
  EXPECT_TRUE(scenes()->blackBackGround()->gameObject().activeSelf());
  EXPECT_EQ(scenes()->_textA->text(), GameManager::kEndingBMessage);
}

TEST_F(RespawnTest, WithoutTheStartMenuADeathStillRespawnsAndOnlyTheCaptionsAreSkipped) {
  // Must exist before Open, since the warning comes while the scene starts.
  kw::LogCapture log;
  Open(false);
  EXPECT_EQ(scenes(), nullptr);
  EXPECT_EQ(log.Count(kw::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains(kw::LogLevel::Warning, "captions are skipped"));
  Die();
  const float diedAt = Now();
  while (Now() < diedAt + GameManager::kRespawnSeconds) Step();
  EXPECT_TRUE(player->activeSelf());
  EXPECT_NEAR(burningTime(), 70, 0.05f);
  EXPECT_NEAR(glm::length(player->transform().position()), 0, 1e-3f);
  world.FindObjectOfType<GameManager>()->EndingB();
  EXPECT_TRUE(log.Contains(kw::LogLevel::Info, "EndingB"));
  // Still the one warning from the start: neither the death nor the ending adds another.
  EXPECT_EQ(log.Count(kw::LogLevel::Warning), 1u);
  EXPECT_EQ(log.Count(kw::LogLevel::Error), 0u);
}

TEST_F(RespawnTest, TheStartingItemsLieAtTheDroppedItemPoints) {
  Open(false);
  kw::Transform& points = world.Find("DroppedItemPoint")->transform();
  // Without points the comparison at the end would pass as 0 == 0.
  ASSERT_GT(points.childCount(), 0u);
  std::size_t found = 0;
  // Counts pairs of a starting item and a point less than 1.5 units apart, with z left out. Items
  // without a record are passed over before their id is read.
  for (DroppedItemController* item : world.FindObjectsOfType<DroppedItemController>())
    for (std::size_t i = 0; i < points.childCount(); ++i)
      if (item->tableItem && item->tableItem->id == GameManager::kStartingItemId &&
          glm::length(kw::Vec2(item->transform().position() - points.GetChild(i)->position())) < 1.5f)
        ++found;
  EXPECT_EQ(found, points.childCount());
}

}  // namespace
