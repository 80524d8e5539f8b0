/*
 * Turns JSON values into field values and writes references back as JSON. Each reader checks the
 * JSON's shape first and reports a mismatch through the FieldReader, whose Fail and Expected
 * throw, so the code after a check can rely on it. The reference helpers serve the Handle codec:
 * one parses the text form, two write it, and the lookups by type name or position find the
 * component a reference means.
 */
#include "engine/data/FieldCodec.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <memory>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace kw {

namespace {

// Reads an array of `min`..`max` numbers into out[0..n); returns n.
std::size_t ReadNumbers(const nlohmann::json& json, FieldReader& reader, std::size_t min, std::size_t max,
                        std::string_view expected, float* out) {
  if (!json.is_array() || json.size() < min || json.size() > max) reader.Expected(expected, json);
  // A bad element throws with out partly filled; the callers pass a local array, so their value
  // stays untouched.
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (!json[i].is_number()) reader.Expected(expected, json);
    const std::optional<float> f = FloatOf(json[i]);
    if (!f) reader.Fail("the number " + json[i].dump() + " is out of range");
    out[i] = *f;
  }
  return json.size();
}

}  // namespace

void FieldCodec<bool>::Read(bool& value, const nlohmann::json& json, FieldReader& reader) {
  if (!json.is_boolean()) reader.Expected("true or false", json);
  value = json.get<bool>();
}

void FieldCodec<std::string>::Read(std::string& value, const nlohmann::json& json, FieldReader& reader) {
  if (!json.is_string()) reader.Expected("a string", json);
  value = json.get<std::string>();
}

void FieldCodec<Vec2>::Read(Vec2& value, const nlohmann::json& json, FieldReader& reader) {
  float v[2];
  ReadNumbers(json, reader, 2, 2, "[x, y]", v);
  value = Vec2(v[0], v[1]);
}

void FieldCodec<Vec3>::Read(Vec3& value, const nlohmann::json& json, FieldReader& reader) {
  // The zeros stand in for a missing z: [1, 2] becomes (1, 2, 0).
  float v[3] = {0, 0, 0};
  ReadNumbers(json, reader, 2, 3, "[x, y, z] or [x, y]", v);
  value = Vec3(v[0], v[1], v[2]);
}

void FieldCodec<Color>::Read(Color& value, const nlohmann::json& json, FieldReader& reader) {
  // Alpha starts at 1, so a three-number colour comes out opaque.
  float v[4] = {0, 0, 0, 1};
  ReadNumbers(json, reader, 3, 4, "[r, g, b, a] or [r, g, b]", v);
  value = Color(v[0], v[1], v[2], v[3]);
}

ReferenceText ReadReferenceText(const nlohmann::json& json, FieldReader& reader, bool allowComponent) {
  const char* expected = allowComponent
                             ? "null, {\"ref\": \"path\"} or {\"ref\": \"path\", \"component\": \"Type\"}"
                             : "null or {\"ref\": \"path\"}";
  if (!json.is_object()) reader.Expected(expected, json);
  ReferenceText ref;
  // Tracked apart from ref.path because "" is a legal path, meaning the root object.
  bool hasPath = false;
  for (const auto& [key, value] : json.items()) {
    if (key == "ref" && value.is_string()) {
      ref.path = value.get<std::string>();
      hasPath = true;
    } else if (key == "component" && allowComponent && value.is_string()) {
      ref.component = value.get<std::string>();
    } else {
      // Unknown keys land here, and so do "ref" or "component" with a non-string value and
      // "component" where it is not allowed.
      reader.Expected(expected, json);
    }
  }
  if (!hasPath) reader.Expected(expected, json);
  return ref;
}

nlohmann::json WriteObjectReference(const SceneObject* object) {
  // The leading "/" added below marks a path from the scene root, which the object builder
  // resolves differently from a relative one.
  if (!object || !object->IsAlive()) return nullptr;
  return {{"ref", "/" + object->transform().PathFromRoot()}};
}

nlohmann::json WriteComponentReference(const Component* component) {
  if (!component || !component->IsAlive()) return nullptr;
  nlohmann::json out = WriteObjectReference(&component->gameObject());
  // Without an object there is nothing to add "component" to, so the null passes through.
  if (out.is_null()) return out;
  if (const ComponentType* type = component->type()) out["component"] = type->name;
  return out;
}

Component* FindComponentNamed(const SceneObject& object, std::string_view typeName) {
  std::size_t index = 0;
  if (const std::size_t hash = typeName.rfind('#'); hash != std::string_view::npos) {
    const std::string_view digits = typeName.substr(hash + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The suffix must be digits to its end: "Name#" and "Name#1x" find nothing rather than the
    // first match.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return nullptr;
    typeName = typeName.substr(0, hash);
  }
  for (const auto& c : object.components()) {
    // Dead and untyped components are not counted, so the index runs over live matches: "Name#1"
    // skips one match and returns the next.
    if (!c->IsAlive() || !c->type() || c->type()->name != typeName) continue;
    if (index == 0) return c.get();
    --index;
  }
  return nullptr;
}

std::vector<Component*> ComponentsOf(const SceneObject& object) {
  std::vector<Component*> out;
  for (const auto& c : object.components())
    if (c->IsAlive()) out.push_back(c.get());
  return out;
}

std::string TypeNameOf(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. If it fails, the raw
  // type name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  std::string text = status == 0 && name ? name.get() : type.name();
  if (text.starts_with("kw::")) text = text.substr(4);
  return text;
}

}  // namespace kw
