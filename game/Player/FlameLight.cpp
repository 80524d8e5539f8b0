/*
 * Sets the light's radius from the burning time, interpolating linearly between the two radii.
 */
#include "game/Player/FlameLight.h"

#include <algorithm>

#include "engine/render/Light2D.h"
#include "engine/scene/SceneObject.h"
#include "game/Package/PackageLocalItemsData.h"

float FlameLight::RadiusFor(float burningTime) const {
  // With the default radii, 150 s gives t = 0.5 and radius 2.5.
  const float t = std::clamp(burningTime / PackageLocalItemsData::kMaxBurningTime, 0.0f, 1.0f);
  return minRadius + (maxRadius - minRadius) * t;
}

void FlameLight::LateUpdate() {
  if (auto* light = gameObject().GetComponent<kw::Light2D>())
    light->SetRadius(RadiusFor(PackageLocalItemsData::instance().burningTime));
}
