/*
 * Runs the start menu and its start button. StartMenuController has the game scene loaded and the
 * opening caption prepared at Start; StartButtonController later plays that caption, which
 * releases the scene once the screen is black. The two share no pointer and meet only through
 * GameSceneController::Instance(). The remaining methods fold and unfold the exit panel, quit, and
 * swap the "OrButton" for a material effect.
 */
#include "game/Game/StartMenuController.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiText.h"
#include "game/Game/GameSceneController.h"
#include "game/UI/PanelFold.h"
#include "game/Utilities/GameSound.h"

namespace {

kw::SceneObject* ChildAt(kw::SceneObject& parent, std::size_t index) {
  // An index past the last child gives nullptr instead of reaching GetChild, so callers need only
  // test the result.
  kw::Transform* child =
      parent.transform().childCount() > index ? parent.transform().GetChild(index) : nullptr;
  return child ? &child->gameObject() : nullptr;
}

}  // namespace

void StartMenuController::Start() {
  // This waits for Start because the controller registers itself in its Awake.
  if (GameSceneController* scenes = GameSceneController::Instance())
    scenes->StartLoad(kGameScene);
  else
    kw::Log::Warning("StartMenuController: no GameSceneController; the start button cannot start the game");
}

void StartMenuController::ShowExitMenu() {
  if (kw::SceneObject* panel = exitPanel.get()) UnfoldPanel(world(), *panel);
}

void StartMenuController::CloseExitMenu() {
  if (kw::SceneObject* panel = exitPanel.get()) FoldPanel(world(), *panel);
}

void StartMenuController::ExitGame() { world().Quit(); }

void StartMenuController::OrAnimation() {
  kw::SceneObject* menu = world().Find("ExitMenu");
  kw::SceneObject* first = menu ? ChildAt(*menu, 0) : nullptr;
  kw::Transform* orButton = first ? first->transform().Find("OrButton") : nullptr;
  if (!orButton) {
    kw::Log::Warning("StartMenuController.OrAnimation: there is no \"ExitMenu\" with an \"OrButton\"");
    return;
  }
  kw::SceneObject& button = orButton->gameObject();
  // The button is switched off first so that it cannot be clicked again while its effect runs.
  if (auto* click = button.GetComponent<kw::Button>()) click->SetInteractable(false);
  if (kw::SceneObject* label = ChildAt(button, 0))
    if (auto* text = label->GetComponent<kw::UiText>()) text->SetText("");
  kw::SceneObject* effect = ChildAt(button, 1);
  if (!effect) return;
  effect->SetActive(true);
  kw::Image* image = effect->GetComponent<kw::Image>();
  if (!image) return;
  // The tween takes its starting value from the getter, so 2 has to be written first; a second run
  // would otherwise begin at the 0 left by the one before.
  image->material().SetFloat("_Value", 2);
  world().tweens().To(
      kw::Handle<kw::Object>(image), [image] { return image->material().GetFloat("_Value"); },
      [image](float value) { image->material().SetFloat("_Value", value); }, 0.0f, kOrSeconds);
}

void StartButtonController::Awake() {
  kw::SceneObject* label = transform().childCount() > 0 ? &transform().GetChild(0)->gameObject() : nullptr;
  kw::UiText* text = label ? label->GetComponent<kw::UiText>() : nullptr;
  if (text) {
    // The whole colour is tweened, not just its alpha, so the two scene colours may differ in hue
    // as well.
    auto get = [text] { return text->color; };
    auto set = [text](kw::Color c) { text->color = c; };
    kw::TweenRunner& tweens = world().tweens();
    kw::Handle<kw::Object> target(text);
    tweens.NewSequence(target)
        .Append(tweens.To(target, get, set, brightColor, 1))
        .Append(tweens.To(target, get, set, faintColor, 1))
        .Append(tweens.To(target, get, set, brightColor, 1))
        .SetLoops(-1);
  }
  if (auto* click = gameObject().GetComponent<kw::Button>())
    click->onClick.AddListener(*this, [this] {
      // The controller is looked up at the click, not in Awake, where it might not have registered
      // yet. Without one the click makes no sound either.
      if (GameSceneController* scenes = GameSceneController::Instance()) {
        PlaySound(world(), "Audio/CaptionSwell");
        scenes->Show();
      }
    });
}
