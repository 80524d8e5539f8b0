/*
 * Collects the world into an ordered JSON tree, then turns it into text and writes that to a file,
 * each public function building on the one before. Components are read through their type's field
 * list. The hooks add keys at fixed points, so their calls must stay where they are to keep the
 * key order.
 */
#include "engine/automation/StateDump.h"

#include <cmath>
#include <fstream>
#include <map>

#include "engine/automation/JsonNumbers.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace kw {

namespace {

using Json = nlohmann::ordered_json;

// A double that holds a float exactly is written as the float's shortest decimal form.
double TidyNumber(double value) {
  // 0.1f widened to double survives the round trip and becomes 0.1; the double 0.1 does not and is
  // kept as it is.
  const float asFloat = static_cast<float>(value);
  return static_cast<double>(asFloat) == value ? ShortestFloat(asFloat) : value;
}

// Rebuilds arrays and objects so that nested floats are tidied too. nlohmann::json holds object
// keys sorted, so nested keys come out in that order.
Json Tidy(const nlohmann::json& value) {
  if (value.is_number_float()) return TidyNumber(value.get<double>());
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& item : value) out.push_back(Tidy(item));
    return out;
  }
  if (value.is_object()) {
    Json out = Json::object();
    for (const auto& [key, item] : value.items()) out[key] = Tidy(item);
    return out;
  }
  return Json(value);
}

Json Components(const SceneObject& object) {
  Json out = Json::object();
  std::map<std::string, int, std::less<>> seen;
  for (const auto& component : object.components()) {
    const ComponentType* type = component->type();
    if (!type || !component->IsAlive()) continue;
    // The second component of a type T is keyed "T#1", the third "T#2"; under the bare name they
    // would overwrite the first. Skipped components do not use up a number.
    const int index = seen[type->name]++;
    Json fields = {{"enabled", component->enabled()}};
    for (const FieldInfo& field : type->fields) fields[field.name] = Tidy(field.write(*component));
    out[index == 0 ? type->name : type->name + "#" + std::to_string(index)] = std::move(fields);
  }
  return out;
}

Json ObjectEntry(const SceneObject& object, const StateDumpHooks& hooks) {
  const Vec3 p = object.transform().position();
  Json entry = {
      {"path", object.transform().PathFromRoot()},
      {"active", object.activeSelf()},
      {"tag", object.tag()},
      {"layer", object.layer()},
      {"position", Json::array({TidyNumber(p.x), TidyNumber(p.y), TidyNumber(p.z)})},
      {"components", Components(object)},
  };
  if (hooks.objectFields) hooks.objectFields(object, entry);
  return entry;
}

}  // namespace

Json DumpState(World& world, const StateDumpHooks& hooks) {
  Json dump = Json::object();
  // Game time to the microsecond: the sum of many frames carries the last digits of each.
  dump["time"] = std::round(world.time().time * 1e6) / 1e6;
  dump["frame"] = world.time().frameCount;
  dump["scene"] = world.activeScene() ? world.activeScene()->buildIndex() : -1;
  if (hooks.gameState) hooks.gameState(world, dump);
  Json objects = Json::array();
  world.ForEachObject([&](SceneObject& object) {
    if (!object.destroyed()) objects.push_back(ObjectEntry(object, hooks));
  });
  dump["objects"] = std::move(objects);
  return dump;
}

std::string DumpStateText(World& world, const StateDumpHooks& hooks) {
  return DumpState(world, hooks).dump(2) + "\n";
}

bool WriteStateDump(World& world, const std::filesystem::path& file, const StateDumpHooks& hooks,
                    std::string* error) {
  // Built before the file is opened, so an exception while dumping leaves an existing file
  // untouched.
  const std::string text = DumpStateText(world, hooks);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out << text;
  // Closing flushes, so a late write error shows in the test below.
  if (out) out.close();
  if (!out) {
    if (error) *error = file.string() + ": the state dump cannot be written";
    return false;
  }
  return true;
}

}  // namespace kw
