#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class SceneObject;
}

// Editor data for a speech bubble beside the traveler. Nothing reads it yet: what the
// traveler says lives in the dialogue flowchart.
class dialog : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<dialog>& t) {
    t.Field("dialogbox", &dialog::dialogbox)
        .Field("text", &dialog::text)
        .Field("Texts", &dialog::Texts)
        .Field("ifPlayerInside", &dialog::ifPlayerInside)
        .Field("travler", &dialog::travler)
        .Field("Vector3", &dialog::Vector3);
  }

  kw::Handle<kw::SceneObject> dialogbox;
  std::string text;
  kw::Handle<kw::TextLabel> Texts;
  bool ifPlayerInside = false;
  kw::Handle<kw::SceneObject> travler;
  kw::Vec3 Vector3{0};
};
