#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Body.h"
#include "engine/scene/Behaviour.h"

// Moves the lighthouse's body a fraction of the way to a point each physics step, so it eases in.
class Motor : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<Motor>& t) { t.Field("MoveSpeed", &Motor::MoveSpeed); }

  // One physics step's move: MoveSpeed x the step's time of the remaining distance.
  void MoveTo(kw::Vec2 targetPlace);

  void Awake() override;

  kw::Handle<kw::Body> lightRb;
  float MoveSpeed = 10;
};
