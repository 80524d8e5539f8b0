#pragma once

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Behaviour.h"

// Sizes the player's flame light by the burning time: `maxRadius` at 300 s, shrinking
// towards `minRadius` as the flame burns down.
class FlameLight : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<FlameLight>& t) {
    t.Field("minRadius", &FlameLight::minRadius).Field("maxRadius", &FlameLight::maxRadius);
  }

  // The radius for a burning time.
  float RadiusFor(float burningTime) const;

  void LateUpdate() override;

  float minRadius = 1;
  float maxRadius = 4;
};
