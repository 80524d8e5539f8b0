#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/data/FieldCodec.h"

namespace kw {

class Component;
class ComponentRegistry;
struct ComponentType;
struct OperationInfo;
class World;

// A registered operation named in data as "TypeName.Operation" ("GameManager.EndingA").
// Read from data, a name that the registry does not know is a DataError naming the file,
// the object and the operation, so a bad name never waits for its call to be found out.
struct OperationCall {
  std::string name;  // as written
  const ComponentType* type = nullptr;
  const OperationInfo* operation = nullptr;

  explicit operator bool() const { return operation != nullptr; }
  bool takesText() const;
  // The first active component of the operation's type in the world's scenes.
  Component* FindTarget(const World& world) const;
  // Calls it on `target`, which must be of the operation's type; `text` for an operation
  // that takes one. False (logged) when there is no operation or the target is of another type.
  bool Invoke(Component& target, const std::string& text = {}) const;
  // FindTarget, then Invoke; false (logged) when no such component is active.
  bool InvokeIn(const World& world, const std::string& text = {}) const;
};

// Looks "TypeName.Operation" up; "" when found, else what is wrong.
std::string ResolveOperation(const ComponentRegistry& registry, std::string_view name, OperationCall& out);

template <>
struct FieldCodec<OperationCall> {
  static void Read(OperationCall& value, const nlohmann::json& json, FieldReader& reader);
  static nlohmann::json Write(const OperationCall& value) { return value.name; }
};

}  // namespace kw
