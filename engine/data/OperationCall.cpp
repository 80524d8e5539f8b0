/*
 * Turns a "TypeName.Operation" string into pointers to a registered component type and one of its
 * operations, and later runs that operation on a live component. ResolveOperation does the lookup
 * while data is read, using the registry of the world that the owning component belongs to. Invoke
 * and InvokeIn then follow the stored pointers without searching by name again. Both pointers are
 * set together after both lookups succeed, so a call either has the pair or has neither.
 */
#include "engine/data/OperationCall.h"

#include <typeindex>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace kw {

bool OperationCall::takesText() const { return operation && operation->takesText; }

Component* OperationCall::FindTarget(const World& world) const {
  if (!type) return nullptr;
  Component* found = nullptr;
  // The walk has no early exit, so `found` turns the visits after the first match into no-ops.
  world.ForEachObject([&](SceneObject& object) {
    if (found || !object.activeInHierarchy()) return;
    // The exact dynamic type is compared: a component of a class derived from the wanted one does
    // not match.
    for (Component* c : ComponentsOf(object))
      if (std::type_index(typeid(*c)) == type->type) {
        found = c;
        return;
      }
  });
  return found;
}

bool OperationCall::Invoke(Component& target, const std::string& text) const {
  // `operation` is tested first because a call without one has a null `type`, which the second
  // half dereferences.
  if (!operation || std::type_index(typeid(target)) != type->type) {
    Log::Error("cannot call \"" + name + "\" on " + TypeNameOf(typeid(target)));
    return false;
  }
  operation->call(target, text);
  return true;
}

bool OperationCall::InvokeIn(const World& world, const std::string& text) const {
  Component* target = FindTarget(world);
  if (!target) {
    Log::Error("\"" + name + "\" called, but no " + (type ? type->name : name) + " is active");
    return false;
  }
  return Invoke(*target, text);
}

std::string ResolveOperation(const ComponentRegistry& registry, std::string_view name, OperationCall& out) {
  out = OperationCall{std::string(name)};
  // The first dot splits the name: "A.B.C" asks type "A" for operation "B.C", while ".B" and "A."
  // are refused.
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
    return "\"" + std::string(name) + "\" is not an operation name (write \"TypeName.Operation\")";
  const std::string_view typeName = name.substr(0, dot), operationName = name.substr(dot + 1);
  const ComponentType* type = registry.Find(typeName);
  if (!type)
    return "unknown operation \"" + std::string(name) + "\": no component type \"" + std::string(typeName) +
           "\"";
  const OperationInfo* operation = type->FindOperation(operationName);
  if (!operation) {
    std::string known;
    for (const OperationInfo& o : type->operations) known += (known.empty() ? "" : ", ") + o.name;
    return "unknown operation \"" + std::string(name) + "\" (" + type->name +
           (known.empty() ? " registers none)" : " registers " + known + ")");
  }
  out.type = type;
  out.operation = operation;
  return {};
}

void FieldCodec<OperationCall>::Read(OperationCall& value, const nlohmann::json& json, FieldReader& reader) {
  if (!json.is_string()) reader.Expected("an operation name \"TypeName.Operation\"", json);
  const Component* owner = reader.owner();
  if (!owner) reader.Fail("operation names cannot be read here");
  const std::string problem = ResolveOperation(owner->world().registry(), json.get<std::string>(), value);
  if (!problem.empty()) reader.Fail(problem);
}

}  // namespace kw
