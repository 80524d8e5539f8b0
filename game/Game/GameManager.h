#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class SceneObject;
}
class PlayerHealthController;

// The frame of a play-through in the game scene: the way back to the start menu is prepared,
// the starting items are scattered at "DroppedItemPoint", a dead player is brought back at
// the origin with 70 s of burning time behind a black caption, "ExecuteBlock" runs the
// dialogue's block "ending", and the two endings are called from that dialogue by name.
class GameManager : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<GameManager>& t) {
    t.Operation("EndingA", &GameManager::EndingA).Operation("EndingB", &GameManager::EndingB);
  }

  static constexpr float kRespawnSeconds = 5;
  static constexpr float kRespawnBurningTime = 70;
  static constexpr kw::Vec3 kRespawnPosition{0, 0, 0};
  static constexpr int kStartingItemId = 7;
  static constexpr int kStartMenuScene = 0;
  static constexpr const char* kEndingAMessage = "你驱逐了黑暗,使王国再度辉煌\n(这一切值得吗?)";
  static constexpr const char* kEndingBMessage = "你放弃了点亮灯塔,选择走出黑暗\n你自由了?";

  // Listener of "PlayerDied".
  void PlayerDied();
  // Listener of "ExecuteBlock"; does nothing once an ending has been shown.
  void ExecuteBlock();
  // The endings. The first one shown is final: it closes the spark, and a later call (the
  // dialogue run again, the other choice) does nothing.
  void EndingA();
  void EndingB();
  kw::Routine Respawn();
  // An ending has been shown.
  bool ended() const { return _ended; }

  void Start() override;

 private:
  void SpawnStartingItems();
  void ShowEnding(const char* logLine, const char* message);

  kw::Handle<PlayerHealthController> _playerHealth;
  kw::Handle<kw::SceneObject> _player;
  // After an ending its caption stays for good: a later death brings the player back behind
  // it without a caption of its own, which would fade the ending away.
  bool _ended = false;
};
