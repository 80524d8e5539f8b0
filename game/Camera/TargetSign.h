#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class SceneObject;
}

// The sign under the focused target. It follows the target after every frame's updates and
// ends the focus itself once the target is gone or inactive.
class TargetSign : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<TargetSign>& t) { t.Field("offset", &TargetSign::offset); }

  void LateUpdate() override;

  kw::Handle<kw::SceneObject> target;
  kw::Vec3 offset{0, -0.5f, 0};
};
