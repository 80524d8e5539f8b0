#pragma once

#include "engine/scene/Behaviour.h"

// Puts the line renderer of its object on the "UI" sorting layer, over the world.
class SortedLayerSetter : public kw::Behaviour {
 public:
  void Awake() override;
};
