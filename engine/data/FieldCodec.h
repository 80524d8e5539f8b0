#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"
#include "engine/data/JsonNumber.h"

namespace kw {

class Component;
class SceneObject;

// How one member type is read from and written to JSON. Read replaces the value or throws
// DataError through the reader; Write gives the value for the state dump.
template <class M>
struct FieldCodec {
  static_assert(
      sizeof(M) == 0,
      "not a supported editor field type: use float, double, integers, bool, std::string, "
      "Vec2, Vec3, Color, an enum, Handle<SceneObject>, Handle<a component>, or a std::vector of these");
};

template <>
struct FieldCodec<bool> {
  static void Read(bool& value, const nlohmann::json& json, FieldReader& reader);
  static nlohmann::json Write(bool value) { return value; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(std::string& value, const nlohmann::json& json, FieldReader& reader);
  static nlohmann::json Write(const std::string& value) { return value; }
};

template <std::floating_point M>
struct FieldCodec<M> {
  static void Read(M& value, const nlohmann::json& json, FieldReader& reader) {
    if (!json.is_number()) reader.Expected("a number", json);
    if constexpr (std::same_as<M, float>) {
      const std::optional<float> f = FloatOf(json);
      if (!f) reader.Fail("the number " + json.dump() + " is out of range");
      value = *f;
    } else {
      const double d = json.get<double>();
      if (!std::isfinite(d)) reader.Fail("the number " + json.dump() + " is out of range");
      value = static_cast<M>(d);
    }
  }
  static nlohmann::json Write(M value) { return value; }
};

template <std::integral M>
requires(!std::same_as<M, bool>) struct FieldCodec<M> {
  static void Read(M& value, const nlohmann::json& json, FieldReader& reader) {
    if (!json.is_number_integer()) reader.Expected("a whole number", json);
    const bool fits = json.is_number_unsigned() ? std::in_range<M>(json.get<std::uint64_t>())
                                                : std::in_range<M>(json.get<std::int64_t>());
    if (!fits) reader.Fail("the number " + json.dump() + " is out of range");
    value = json.is_number_unsigned() ? static_cast<M>(json.get<std::uint64_t>())
                                      : static_cast<M>(json.get<std::int64_t>());
  }
  static nlohmann::json Write(M value) { return value; }
};

// Enums registered with Field() are plain numbers; TypeBuilder::Enum adds names.
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
  using Number = std::underlying_type_t<E>;
  static void Read(E& value, const nlohmann::json& json, FieldReader& reader) {
    Number n{};
    FieldCodec<Number>::Read(n, json, reader);
    value = static_cast<E>(n);
  }
  static nlohmann::json Write(E value) { return static_cast<Number>(value); }
};

template <>
struct FieldCodec<Vec2> {
  static void Read(Vec2& value, const nlohmann::json& json, FieldReader& reader);
  static nlohmann::json Write(Vec2 value) { return {value.x, value.y}; }
};

// [x, y, z], or [x, y] with z = 0.
template <>
struct FieldCodec<Vec3> {
  static void Read(Vec3& value, const nlohmann::json& json, FieldReader& reader);
  static nlohmann::json Write(Vec3 value) { return {value.x, value.y, value.z}; }
};

// [r, g, b, a], or [r, g, b] with a = 1.
template <>
struct FieldCodec<Color> {
  static void Read(Color& value, const nlohmann::json& json, FieldReader& reader);
  static nlohmann::json Write(Color value) { return {value.x, value.y, value.z, value.w}; }
};

template <class M, class A>
struct FieldCodec<std::vector<M, A>> {
  static void Read(std::vector<M, A>& value, const nlohmann::json& json, FieldReader& reader) {
    if (!json.is_array()) reader.Expected("an array", json);
    value.clear();
    value.resize(json.size());  // sized once: references point into the elements
    for (std::size_t i = 0; i < json.size(); ++i) {
      FieldReader element = reader.Element(i);
      if constexpr (std::is_same_v<M, bool>) {
        bool b = false;
        FieldCodec<bool>::Read(b, json[i], element);
        value[i] = b;
      } else {
        FieldCodec<M>::Read(value[i], json[i], element);
      }
    }
  }
  static nlohmann::json Write(const std::vector<M, A>& value) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& v : value) out.push_back(FieldCodec<M>::Write(v));
    return out;
  }
};

// --- references ---

struct ReferenceText {
  std::string path;
  std::string component;  // "" when not named
};
// Reads {"ref": "path"} (and "component": "TypeName" when allowed).
ReferenceText ReadReferenceText(const nlohmann::json& json, FieldReader& reader, bool allowComponent);
// {"ref": "/path/from/scene/root"} or null when gone.
nlohmann::json WriteObjectReference(const SceneObject* object);
// As above with "component": its type name.
nlohmann::json WriteComponentReference(const Component* component);
// The component of `object` whose registered type name is `typeName`; "Name#1" is the
// second one of that type. nullptr when there is none.
Component* FindComponentNamed(const SceneObject& object, std::string_view typeName);
// The components of `object` in order (kept out of line so this header needs no SceneObject).
std::vector<Component*> ComponentsOf(const SceneObject& object);
// Readable C++ type name for error messages.
std::string TypeNameOf(const std::type_info& type);

template <class C>
struct FieldCodec<Handle<C>> {
  static_assert(std::is_same_v<C, SceneObject> || std::is_base_of_v<Component, C>,
                "a reference field is a Handle<SceneObject> or a Handle to a component type");

  static void Read(Handle<C>& value, const nlohmann::json& json, FieldReader& reader) {
    value.Reset();
    if (json.is_null()) return;
    ReferenceText ref = ReadReferenceText(json, reader, !std::is_same_v<C, SceneObject>);
    Handle<C>* slot = &value;
    reader.Refer(std::move(ref.path), [slot, component = std::move(ref.component)](SceneObject& target) {
      return Assign(*slot, target, component);
    });
  }

  static nlohmann::json Write(const Handle<C>& value) {
    if constexpr (std::is_same_v<C, SceneObject>)
      return WriteObjectReference(value.get());
    else
      return WriteComponentReference(value.get());
  }

 private:
  static std::string Assign(Handle<C>& slot, SceneObject& target, const std::string& component) {
    if constexpr (std::is_same_v<C, SceneObject>) {
      slot = Handle<SceneObject>(&target);
      return {};
    } else {
      if (!component.empty()) {
        Component* named = FindComponentNamed(target, component);
        if (!named) return "the object has no component \"" + component + "\"";
        C* typed = dynamic_cast<C*>(named);
        if (!typed) return "component \"" + component + "\" is not a " + TypeNameOf(typeid(C));
        slot = Handle<C>(typed);
        return {};
      }
      for (Component* c : ComponentsOf(target))
        if (C* typed = dynamic_cast<C*>(c)) {
          slot = Handle<C>(typed);
          return {};
        }
      return "the object has no " + TypeNameOf(typeid(C)) + " component";
    }
  }
};

}  // namespace kw
