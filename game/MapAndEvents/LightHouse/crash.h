#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "game/MapAndEvents/AllParameter.h"
#include "game/MapAndEvents/LightHouse/LightHouseControl.h"

namespace kw {
struct Collision;
}

// Stops the lighthouse at once when a body on the troll layer runs into it.
class crash : public kw::Behaviour {
 public:
  void Awake() override;
  void OnCollisionEnter(const kw::Collision& collision) override;

  kw::Handle<LightHouseControl> lightHouseControl;
  ::AllParameter AllParameter;
};
