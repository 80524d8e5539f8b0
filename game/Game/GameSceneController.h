#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/UiText.h"
#include "game/Utilities/SceneSingleton.h"

namespace kw {
class Image;
struct SceneLoad;
}  // namespace kw

// Scene changes and captions. One live controller, made in the start menu and kept across
// every scene change with its black background (its first child). It loads the other scene in
// the background with the activation held back, and shows captions: the black background
// fades in, a message is revealed letter by letter, and the caption may fade out again. A
// held-back load is let go by a caption the moment the screen is fully black, so the scene
// changes behind the black and the caption goes on over the new scene. Each world has its own
// (a second one in a world destroys itself with its object), like the scene singletons.
class GameSceneController : public kw::Behaviour, public SceneSingleton<GameSceneController> {
 public:
  static void Reflect(kw::TypeBuilder<GameSceneController>& t) {
    t.Field("_text", &GameSceneController::_text)
        .Field("_textA", &GameSceneController::_textA)
        .Operation("Show", &GameSceneController::Show)
        .Operation("EnterGame", &GameSceneController::EnterGame);
  }

  static constexpr float kForeSeconds = 1;
  static constexpr float kFadeInSeconds = 2;
  static constexpr float kRevealSeconds = 4;
  static constexpr float kHoldSeconds = 1;
  static constexpr float kFadeOutSeconds = 2;
  static constexpr const char* kOpening =
      "黑暗将大地吞噬,\n你苏醒了,这是一切的开端与结束\n去做出你自己的“选择”";

  // The live world's controller, or nullptr.
  static GameSceneController* Instance() { return instance(); }

  // Prepares a caption, paused until Show. `scene`: the end of the fade-in lets the pending
  // load activate. `isTurnoff`: the caption fades out after its hold and the black background
  // is switched off. A caption still playing is not stopped.
  void BlackBackGround(const std::string& message, bool scene, bool isTurnoff);
  // Plays the prepared caption.
  void Show();
  // Starts loading scene `idx`, held back, and prepares the opening caption.
  void StartLoad(int idx);
  kw::Routine LoadScene(int idx);
  void EnterGame() { Show(); }

  void Awake() override;

  const std::shared_ptr<kw::SceneLoad>& pendingLoad() const { return _async; }
  kw::Image* blackBackGround() const;

  kw::Handle<kw::UiText> _text;
  kw::Handle<kw::UiText> _textA;

 private:
  std::shared_ptr<kw::SceneLoad> _async;
  kw::SequenceHandle _sequence;
};
