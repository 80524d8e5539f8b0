#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/CameraRig.h"
#include "engine/scene/Component.h"

namespace kw {

class SceneObject;

// One slot of a target group; an empty slot (or a gone or inactive target) is left out.
struct TargetGroupMember {
  Handle<SceneObject> target;
  float weight = 1;
  float radius = 1;
};

// The objects a group camera keeps in view, in slots.
class TargetGroup : public Component {
 public:
  static void Reflect(TypeBuilder<TargetGroup>& t);

  std::vector<TargetGroupMember> members;

  // Points slot `slot` at `target`, adding slots as needed; weight and radius stay.
  void SetTarget(std::size_t slot, Handle<SceneObject> target);
  // Empties a slot (it stays in the list).
  void ClearTarget(std::size_t slot);
  // The members that count now: live, active targets with weight above 0.
  std::vector<FramedTarget> Targets() const;
};

// {"target": {"ref": "Player"}, "weight": 1, "radius": 1}
template <>
struct FieldCodec<TargetGroupMember> {
  static void Read(TargetGroupMember& value, const nlohmann::json& json, FieldReader& reader);
  static nlohmann::json Write(const TargetGroupMember& value);
};

}  // namespace kw
