/*
 * Displays one package cell and forwards its clicks to the package manager with the cell's index.
 * Awake caches the image and hooks the button, while Init supplies the index and manager, without
 * which a click does nothing. HighLight picks its look from the sprite that SetImage stored, so
 * the sprite has to be set before the highlight.
 */
#include "game/UI/Package/PackageUICellController.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/Player/PackageManager.h"

namespace {

constexpr float kColorSeconds = 0.8f;
constexpr float kTurnSeconds = 0.6f;
constexpr float kSelectedScale = 1.3f;
const kw::Color kSelected(1, 1, 1, 1);
const kw::Color kUnselected(0.5f, 0.5f, 0.5f, 1);
// The same grey as kUnselected with alpha 0, so when SetImage raises the alpha to 1 the cell has
// exactly the unselected colour.
const kw::Color kEmpty(0.5f, 0.5f, 0.5f, 0);
const kw::Vec3 kTilted(0, 0, 7);

}  // namespace

void PackageUICellController::Awake() {
  _image = gameObject().GetComponent<kw::Image>();
  if (auto* button = gameObject().GetComponent<kw::Button>()) button->onClick.AddListener(*this, [this] { Clicked(); });
}

void PackageUICellController::Init(int idx, PackageManager* packageManager) {
  _idx = idx;
  _packageManager = packageManager;
}

void PackageUICellController::Clicked() {
  if (_packageManager) _packageManager->ChangeCurrentActiveItem(_idx);
}

void PackageUICellController::SetImage(const std::string& sprite) {
  kw::Image* image = _image.get();
  if (!image) return;
  // A colour tween still running would bring an emptied cell back as a plain white square.
  if (sprite.empty()) _colorTween.Kill();
  image->SetSprite(sprite);
  kw::Color color = image->color();
  // Changes only the alpha, so the tint left by HighLight survives a sprite change.
  color.w = sprite.empty() ? 0.0f : 1.0f;
  image->SetColor(color);
}

void PackageUICellController::HighLight(bool isHighLight) {
  kw::Image* image = _image.get();
  if (!image) return;
  kw::TweenRunner& tweens = world().tweens();
  if (image->sprite().empty()) {
    _colorTween.Kill();
    _scaleTween.Kill();
    _turnTween.Kill();
    image->SetColor(kEmpty);
    transform().SetLocalScale(kw::Vec3(1));
    transform().SetLocalEulerAngles(kTilted);
    return;
  }
  // A look still turning towards the other state gives way to this one.
  _colorTween.Kill();
  _scaleTween.Kill();
  _turnTween.Kill();
  // The tween outlives this call, so its lambdas check a handle, not a raw pointer that could
  // dangle.
  kw::Handle<kw::Image> target = image;
  _colorTween = tweens.To(
      kw::Handle<kw::Object>(image), [target] { return target ? target->color() : kw::Color(0); },
      [target](kw::Color c) {
        if (target) target->SetColor(c);
      },
      isHighLight ? kSelected : kUnselected, kColorSeconds);
  _scaleTween = kw::DoScale(tweens, transform(), isHighLight ? kSelectedScale : 1.0f, kTurnSeconds);
  _turnTween = kw::DoLocalRotate(tweens, transform(), isHighLight ? kw::Vec3(0) : kTilted, kTurnSeconds);
}
