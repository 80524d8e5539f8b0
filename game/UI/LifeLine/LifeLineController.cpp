/*
 * Turns a burning time into a place on the HUD. SetValue starts a glide there, while SubValue
 * jumps there at once and scrolls the stick; both use PlacementFor and keep the shown time in val.
 * Awake has to run first, as it records the origin that placements are measured from.
 */
#include "game/UI/LifeLine/LifeLineController.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"

namespace {
constexpr float kGlideSeconds = 1;
}

kw::Material* LifeLineController::StickMaterial::get() const { return image ? &image->material() : nullptr; }

LifeLineController::LifeLineController() : _offsetId(kw::PropertyToID("_Float")) {}

void LifeLineController::Awake() {
  const kw::Vec3 local = transform().localPosition();
  _origin = kw::Vec2(local.x, local.y);
  if (kw::Transform* child = transform().Find("stick")) stick = &child->gameObject();
  if (kw::Transform* child = transform().Find("fire")) fire = &child->gameObject();
  if (stick) _stickMaterial.image = stick->GetComponent<kw::Image>();
}

// The clamp holds the line at its ends for times outside 0 to 300; 75 s gives t = 0.25, a quarter
// of the way from maxPosition to minPosition.
kw::Vec3 LifeLineController::PlacementFor(float shownTime) const {
  const float t = std::clamp(shownTime / kFullTime, 0.0f, 1.0f);
  return kw::Vec3(_origin + maxPosition + (minPosition - maxPosition) * t, 0);
}

void LifeLineController::SetValue(float allTime, float a) {
  kw::DoLocalMove(world().tweens(), transform(), PlacementFor(allTime - a), kGlideSeconds);
  val = allTime;
}

void LifeLineController::SubValue(float time) {
  _offset -= factor * time;
  val = std::max(val - time, 0.0f);
  transform().SetLocalPosition(PlacementFor(val));
  if (kw::Material* material = _stickMaterial.get()) material->SetFloat(_offsetId, _offset);
}
