#pragma once

#include "engine/scene/Behaviour.h"

// Kept for scenes that carry it; entities keep their own depth (GameEntity::LateUpdate).
class DepthController : public kw::Behaviour {
 public:
  void LateUpdate() override {}
};
