/*
 * Carries the game scene from its first frame to an ending. Start finds the player, has the start
 * menu scene loaded but held back, subscribes to two events and scatters the starting items.
 * "PlayerDied" shows a black caption and starts the Respawn coroutine, while "ExecuteBlock" opens
 * the dialogue from which EndingA or EndingB is called. Both endings finish in ShowEnding, which
 * sets _ended, the flag that the death, dialogue and ending paths check.
 */
#include "game/Game/GameManager.h"

#include "engine/core/Log.h"
#include "engine/dialogue/Flowchart.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/Game/GameSceneController.h"
#include "game/Game/SparkController.h"
#include "game/ObserverManager.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Player/PlayerHealthController.h"
#include "game/UI/LifeLine/LifeLineController.h"
#include "game/UI/UIManager.h"
#include "game/Utilities/GameSound.h"

void GameManager::Start() {
  _playerHealth = world().FindObjectOfType<PlayerHealthController>();
  if (_playerHealth)
    _player = &_playerHealth->gameObject();
  else
    kw::Log::Error("GameManager: the scene has no player (PlayerHealthController)");

  // StartLoad also prepares the opening caption, paused. The captions made in this class pass
  // `scene` as false, so they leave the held-back load pending.
  if (GameSceneController* scenes = GameSceneController::Instance())
    scenes->StartLoad(kStartMenuScene);
  else
    kw::Log::Warning(
        "GameManager: no GameSceneController came over from the start menu; captions are skipped");

  ObserverManager::instance().AddEventListener("PlayerDied", this, &GameManager::PlayerDied);
  ObserverManager::instance().AddEventListener("ExecuteBlock", this, &GameManager::ExecuteBlock);
  SpawnStartingItems();
}

void GameManager::SpawnStartingItems() {
  kw::SceneObject* points = world().Find("DroppedItemPoint");
  if (!points) {
    kw::Log::Error("GameManager: the scene has no \"DroppedItemPoint\"");
    return;
  }
  DroppedItemManager* items = DroppedItemManager::instance();
  const PackageTableItem* item = PackageTableItemsData::FindTableItem(world().resources(), kStartingItemId);
  if (!items || !item) {
    kw::Log::Error("GameManager: the starting items cannot be made (no DroppedItemManager or no item 7)");
    return;
  }
  const kw::Transform& parent = points->transform();
  // One item appears per child, at the child's x and y: three children give three items, and no
  // children give none.
  for (std::size_t i = 0; i < parent.childCount(); ++i) {
    const kw::Vec3 at = parent.GetChild(i)->position();
    items->GenerateDroppedItem(item, kw::Vec2(at.x, at.y), 1, true);
  }
}

void GameManager::PlayerDied() {
  GameSceneController* scenes = _ended ? nullptr : GameSceneController::Instance();
  if (scenes) {
    scenes->BlackBackGround("", false, true);
    scenes->Show();
  }
  StartRoutine(Respawn());
}

kw::Routine GameManager::Respawn() {
  // The wait counts from the death. The caption's fade-in takes 2 s, so it has ended when the
  // player is moved at 5 s.
  co_await kw::WaitSeconds{kRespawnSeconds};
  PackageLocalItemsData::instance().burningTime = kRespawnBurningTime;
  UIManager* hud = UIManager::instance();
  if (LifeLineController* lifeLine = hud ? hud->lifeLineController() : nullptr)
    lifeLine->SetValue(kRespawnBurningTime, _playerHealth ? _playerHealth->burningSpeed : 1.0f);
  // The flame comes back whole: with the hit points a death left (0 or below) the first hit
  // after it, or the first feeding of the spark, would end the new life at once.
  if (PlayerHealthController* health = _playerHealth.get()) health->mHp = health->maxHp;
  if (kw::SceneObject* player = _player.get()) {
    // The position is set before activation, so whatever runs on enabling already sees the respawn
    // point instead of the place of death.
    player->transform().SetPosition(kRespawnPosition);
    player->SetActive(true);
    PlaySound(world(), "Audio/Respawn");
  }
}

void GameManager::ExecuteBlock() {
  if (_ended) return;  // the story is over: the ending dialogue does not open again
  if (kw::Flowchart* chart = kw::Flowchart::WithBlock(world(), "ending"))
    chart->ExecuteBlock("ending");
  else
    kw::Log::Error("GameManager: no flowchart in the scene has the block \"ending\"");
}

void GameManager::EndingA() {
  // The check stands before the sound, so a repeated call is silent too; ShowEnding does not check
  // _ended itself.
  if (_ended) return;
  PlaySound(world(), "Audio/EndingA");
  ShowEnding("EndingA", kEndingAMessage);
}

void GameManager::EndingB() {
  if (_ended) return;
  PlaySound(world(), "Audio/EndingB");
  ShowEnding("EndingB", kEndingBMessage);
}

void GameManager::ShowEnding(const char* logLine, const char* message) {
  kw::Log::Info(logLine);
  _ended = true;
  for (SparkController* spark : world().FindObjectsOfType<SparkController>()) spark->Close();
  if (GameSceneController* scenes = GameSceneController::Instance()) {
    // With the last argument false the sequence gets no fade-out, which keeps the black image and
    // the message on screen.
    scenes->BlackBackGround(message, false, false);
    scenes->Show();
  }
}
