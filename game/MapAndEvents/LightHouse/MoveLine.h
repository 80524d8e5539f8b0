#pragma once

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

// The lighthouse's course: every object tagged `wayPointsTag`, in scene order.
class MoveLine : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<MoveLine>& t) { t.Field("wayPointsTag", &MoveLine::wayPointsTag); }

  void Awake() override;

  std::vector<kw::Handle<kw::SceneObject>> waypoints;
  std::string wayPointsTag;
};
