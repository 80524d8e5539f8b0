/*
 * Plays full-screen captions over a black image and lets a scene loaded in the background take
 * over behind them. StartLoad starts the LoadScene coroutine and prepares the opening caption;
 * BlackBackGround builds a paused sequence, and Show plays whatever _sequence then holds, so a
 * caption has to be prepared before it is shown. Loading and captions meet in _async, whose
 * activation LoadScene holds back and a caption built with `scene` releases.
 */
#include "game/Game/GameSceneController.h"

#include "engine/scene/SceneLoad.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiText.h"
#include "game/Game/StartMenuController.h"

namespace {

kw::TweenHandle FadeImage(kw::TweenRunner& tweens, kw::Image& image, float to, float seconds) {
  kw::Image* target = &image;
  return tweens.To(
      kw::Handle<kw::Object>(target), [target] { return target->color().w; },
      [target](float alpha) {
        // The colour is read afresh at each step and only its alpha replaced, so a tint changed
        // meanwhile is kept.
        kw::Color c = target->color();
        c.w = alpha;
        target->SetColor(c);
      },
      to, seconds);
}

kw::TweenHandle FadeText(kw::TweenRunner& tweens, kw::UiText& label, float to, float seconds) {
  kw::UiText* target = &label;
  return tweens.To(
      kw::Handle<kw::Object>(target), [target] { return target->color.w; },
      [target](float alpha) { target->color.w = alpha; }, to, seconds);
}

}  // namespace

void GameSceneController::Awake() {
  // A second controller (the start menu's own, when one came over already) goes with its
  // black background.
  if (!RegisterInstance(this)) {
    world().Destroy(gameObject());
    return;
  }
  world().DontDestroyOnLoad(gameObject());
}

kw::Image* GameSceneController::blackBackGround() const {
  kw::Transform* first = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
  return first ? first->gameObject().GetComponent<kw::Image>() : nullptr;
}

void GameSceneController::BlackBackGround(const std::string& message, bool scene, bool isTurnoff) {
  kw::TweenRunner& tweens = world().tweens();
  // An earlier fade-out leaves this label at alpha 0; without the reset the next message would be
  // revealed invisibly.
  if (_textA) _textA->color = kw::Color(1, 1, 1, 1);
  kw::Image* black = blackBackGround();
  _sequence = tweens.NewSequence(kw::Handle<kw::Object>(this));
  if (_text) _text->SetText("");
  if (_textA) _textA->SetText("");

  // With a "fore" to scale, the opening caption takes 1 + 2 + 4 + 1 + 2 = 10 s and releases the
  // scene after 3 s; without it, 9 s and 2 s.
  if (auto* menu = world().FindObjectOfType<StartMenuController>())
    if (kw::Transform* fore = menu->transform().Find("fore"))
      _sequence.Append(kw::DoScale(tweens, *fore, 1.0f, kForeSeconds));

  // A missing image is replaced by an equally long pause, so the later steps keep their timing.
  if (black)
    _sequence.Append(FadeImage(tweens, *black, 1, kFadeInSeconds));
  else
    _sequence.AppendInterval(kFadeInSeconds);
  if (scene)
    _sequence.AppendCallback([self = kw::Handle<GameSceneController>(this)] {
      // _async is read when the fade-in ends, not when the caption is prepared, so it is the load
      // pending at that moment that is released.
      if (self && self->_async) self->_async->allowSceneActivation = true;
    });

  kw::Handle<kw::UiText> text = _text, textA = _textA;
  _sequence.Append(tweens
                       .RevealText(
                           kw::Handle<kw::Object>(this),
                           [text](const std::string& shown) {
                             if (text) text->SetText(shown);
                           },
                           message, kRevealSeconds)
                       .OnUpdate([text, textA] {
                         if (text && textA) textA->SetText(text->text());
                       }));
  _sequence.AppendInterval(kHoldSeconds);

  if (isTurnoff) {
    if (black)
      _sequence.Append(FadeImage(tweens, *black, 0, kFadeOutSeconds));
    else
      _sequence.AppendInterval(kFadeOutSeconds);
    // Join runs the text's fade alongside the step just appended instead of after it.
    if (textA) _sequence.Join(FadeText(tweens, *textA, 0, kFadeOutSeconds));
    kw::Handle<kw::SceneObject> blackObject = black ? &black->gameObject() : nullptr;
    _sequence.OnComplete([blackObject] {
      if (blackObject) blackObject->SetActive(false);
    });
  }
  _sequence.Pause();
}

void GameSceneController::Show() {
  _sequence.Play();
  // The object has to be switched on again because a caption with a fade-out ends by deactivating
  // it.
  if (kw::Image* black = blackBackGround()) black->gameObject().SetActive(true);
}

void GameSceneController::StartLoad(int idx) {
  StartRoutine(LoadScene(idx));
  BlackBackGround(kOpening, true, true);
}

kw::Routine GameSceneController::LoadScene(int idx) {
  _async = world().LoadSceneAsync(idx);
  if (!_async) co_return;
  _async->allowSceneActivation = false;
  // The local copy keeps the loop on its own load even if a later StartLoad replaces _async.
  std::shared_ptr<kw::SceneLoad> load = _async;
  while (!load->isDone && !load->failed) co_await kw::WaitFrame{};
}
