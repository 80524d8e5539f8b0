/*
 * Keeps weighted targets in numbered slots and turns those that count at the moment into plain
 * positions, radii and weights. The codec below reads and writes one member as a JSON object.
 */
#include "engine/render/TargetGroup.h"

#include "engine/scene/SceneObject.h"

namespace kw {

void TargetGroup::Reflect(TypeBuilder<TargetGroup>& t) { t.Field("members", &TargetGroup::members); }

void TargetGroup::SetTarget(std::size_t slot, Handle<SceneObject> target) {
  // Slots skipped over become default members: setting slot 3 of a group of one makes four.
  if (members.size() <= slot) members.resize(slot + 1);
  members[slot].target = std::move(target);
}

// The slot stays, with its weight and radius, so the other slots keep their numbers.
void TargetGroup::ClearTarget(std::size_t slot) {
  if (slot < members.size()) members[slot].target.Reset();
}

std::vector<FramedTarget> TargetGroup::Targets() const {
  std::vector<FramedTarget> out;
  for (const TargetGroupMember& m : members) {
    const SceneObject* o = m.target.get();
    // Members left out leave no gap, so a position in the result need not match a slot number.
    if (!o || !o->activeInHierarchy() || m.weight <= 0) continue;
    const Vec3 p = o->transform().position();
    out.push_back({{p.x, p.y}, m.radius, m.weight});
  }
  return out;
}

void FieldCodec<TargetGroupMember>::Read(TargetGroupMember& value, const nlohmann::json& json,
                                         FieldReader& reader) {
  if (!json.is_object()) reader.Expected("an object {\"target\", \"weight\", \"radius\"}", json);
  // Keys that are absent leave the member's present values alone.
  for (const auto& [key, v] : json.items()) {
    FieldReader field(reader.file(), reader.objectPath(), reader.field() + "." + key);
    if (key == "target")
      FieldCodec<Handle<SceneObject>>::Read(value.target, v, reader);
    else if (key == "weight")
      FieldCodec<float>::Read(value.weight, v, field);
    else if (key == "radius")
      FieldCodec<float>::Read(value.radius, v, field);
    else
      reader.Fail("unknown key \"" + key + "\" (expected target, weight or radius)");
  }
}

nlohmann::json FieldCodec<TargetGroupMember>::Write(const TargetGroupMember& value) {
  return {{"target", FieldCodec<Handle<SceneObject>>::Write(value.target)},
          {"weight", value.weight},
          {"radius", value.radius}};
}

}  // namespace kw
