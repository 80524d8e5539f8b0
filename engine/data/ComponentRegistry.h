#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/FieldCodec.h"
#include "engine/data/FieldReader.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"

namespace kw {

// One editor field of a component type.
struct FieldInfo {
  std::string name;
  // Replaces the member's value with the JSON value; throws DataError through `reader`.
  std::function<void(Component&, const nlohmann::json&, FieldReader&)> read;
  // The member's current value as JSON (references as their path from the scene root).
  std::function<nlohmann::json(const Component&)> write;
};

// A public operation of a component type that data may call by name (a dialogue's call
// command, a button's click bound in a scene). It takes no argument or one text.
struct OperationInfo {
  std::string name;
  bool takesText = false;
  std::function<void(Component&, const std::string&)> call;
};

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  const FieldInfo* FindField(std::string_view name) const;
  const OperationInfo* FindOperation(std::string_view name) const;
};

template <class T>
class TypeBuilder;

// Type name -> factory and editor fields. Loading, template instances and the state dump
// all go through it. Registering is done once at start-up; a repeated type name or field
// name is a programming mistake and throws std::logic_error.
class ComponentRegistry {
 public:
  ComponentRegistry();
  ~ComponentRegistry();
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // Registers T under `name`; calls `T::Reflect(TypeBuilder<T>&)` when T has one.
  template <class T>
  TypeBuilder<T> Add(std::string name);

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  // Creates a component of the named type, tagged with its type; nullptr when unknown.
  std::unique_ptr<Component> Create(std::string_view name) const;
  // Every registered type in the order of registration.
  std::vector<const ComponentType*> types() const;

 private:
  ComponentType& AddType(std::string name, std::type_index type,
                         std::function<std::unique_ptr<Component>()> create);

  std::vector<std::unique_ptr<ComponentType>> types_;
  std::map<std::string, ComponentType*, std::less<>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

// A component as JSON, in the format scenes are written in:
// {"type": "Name", "enabled": true, "<field>": value, ...}. Unregistered types give only "enabled".
nlohmann::json WriteComponent(const Component& component);

// Adds a field to a type; throws std::logic_error for a repeated or reserved name.
void AddFieldInfo(ComponentType& type, FieldInfo field);
// Adds an operation to a type; throws std::logic_error for a repeated or empty name.
void AddOperationInfo(ComponentType& type, OperationInfo operation);

// Declares the editor fields of T:
//   static void Reflect(kw::TypeBuilder<GameObjectPool>& t) {
//     t.Field("prefabTypes", &GameObjectPool::prefabTypes).Field("summonCount",
//     &GameObjectPool::summonCount);
//   }
// Members of base classes may be named too. A base class that wants its fields in every
// derived type writes `template <class T> static void Reflect(kw::TypeBuilder<T>& t)`, and a
// derived Reflect calls it before adding its own.
// Supported member types: float, double, integers, bool, std::string, Vec2, Vec3, Color,
// enums (Enum(...) with names, or plain numbers), std::vector of any of these,
// Handle<SceneObject> and Handle<C> for a component type C (written {"ref": "path"} or
// {"ref": "path", "component": "TypeName"} in JSON).
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(&type) {}

  template <class M, class Owner>
  requires std::is_base_of_v<Owner, T> TypeBuilder& Field(std::string name, M Owner::*member) {
    FieldInfo field;
    field.name = std::move(name);
    field.read = [member](Component& c, const nlohmann::json& json, FieldReader& reader) {
      FieldCodec<M>::Read(static_cast<T&>(c).*member, json, reader);
    };
    field.write = [member](const Component& c) {
      return FieldCodec<M>::Write(static_cast<const T&>(c).*member);
    };
    AddFieldInfo(*type_, std::move(field));
    return *this;
  }

  // An enum field written by name ("Idle") or by number.
  template <class E, class Owner>
  requires std::is_enum_v<E> && std::is_base_of_v<Owner, T> TypeBuilder& Enum(
      std::string name, E Owner::*member, std::vector<std::pair<std::string, E>> names) {
    auto shared = std::make_shared<const std::vector<std::pair<std::string, E>>>(std::move(names));
    FieldInfo field;
    field.name = std::move(name);
    field.read = [member, shared](Component& c, const nlohmann::json& json, FieldReader& reader) {
      E& value = static_cast<T&>(c).*member;
      if (!json.is_string()) return FieldCodec<E>::Read(value, json, reader);
      const std::string text = json.get<std::string>();
      for (const auto& [n, v] : *shared)
        if (n == text) {
          value = v;
          return;
        }
      std::string known;
      for (const auto& [n, v] : *shared) known += (known.empty() ? "\"" : ", \"") + n + "\"";
      reader.Fail("unknown value \"" + text + "\" (expected one of " + known + " or a number)");
    };
    field.write = [member, shared](const Component& c) -> nlohmann::json {
      const E value = static_cast<const T&>(c).*member;
      for (const auto& [n, v] : *shared)
        if (v == value) return n;
      return FieldCodec<E>::Write(value);
    };
    AddFieldInfo(*type_, std::move(field));
    return *this;
  }

  // A public operation that data may call as "TypeName.name"; its result, if any, is dropped.
  //   t.Operation("EndingA", &GameManager::EndingA);
  //   t.Operation("ExecuteBlock", &Flowchart::ExecuteBlock);  // takes a std::string_view
  template <class R, class Owner>
  requires std::is_base_of_v<Owner, T> TypeBuilder& Operation(std::string name, R (Owner::*op)()) {
    AddOperationInfo(*type_, {std::move(name), false, [op](Component& c, const std::string&) {
                                (static_cast<T&>(c).*op)();
                              }});
    return *this;
  }
  template <class R, class Owner>
  requires std::is_base_of_v<Owner, T> TypeBuilder& Operation(std::string name, R (Owner::*op)(std::string_view)) {
    AddOperationInfo(*type_, {std::move(name), true, [op](Component& c, const std::string& text) {
                                (static_cast<T&>(c).*op)(text);
                              }});
    return *this;
  }

  const ComponentType& type() const { return *type_; }

 private:
  ComponentType* type_;
};

template <class T>
TypeBuilder<T> ComponentRegistry::Add(std::string name) {
  static_assert(std::is_base_of_v<Component, T>, "a registered type derives from kw::Component");
  static_assert(std::is_default_constructible_v<T>,
                "a registered component type needs a default constructor");
  ComponentType& type = AddType(std::move(name), std::type_index(typeid(T)), [] {
    std::unique_ptr<T> made(new T());
    if constexpr (std::is_base_of_v<Behaviour, T>) made = Behaviour::Known(std::move(made));
    return std::unique_ptr<Component>(std::move(made));
  });
  TypeBuilder<T> builder(type);
  if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); }) T::Reflect(builder);
  return builder;
}

}  // namespace kw
