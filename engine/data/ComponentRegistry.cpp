/*
 * Keeps the table of component types and uses it to create components and write them as JSON.
 * AddType stores an entry and indexes it by name and by C++ type; fields and operations are then
 * added to the entry it returned. Create tags a component with its entry, and WriteComponent
 * follows that tag to learn which fields to write. A refused name throws std::logic_error before
 * the entry or the table changes.
 */
#include "engine/data/ComponentRegistry.h"

#include <stdexcept>

namespace kw {

// The result points into the fields vector, so adding another field may invalidate it.
const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::FindOperation(std::string_view operationName) const {
  for (const OperationInfo& o : operations)
    if (o.name == operationName) return &o;
  return nullptr;
}

void AddOperationInfo(ComponentType& type, OperationInfo operation) {
  // A dot is refused because data calls an operation as "TypeName.name".
  if (operation.name.empty() || operation.name.find('.') != std::string::npos)
    throw std::logic_error("component " + type.name + ": \"" + operation.name + "\" cannot be an operation name");
  if (type.FindOperation(operation.name))
    throw std::logic_error("component " + type.name + ": operation \"" + operation.name + "\" declared twice");
  type.operations.push_back(std::move(operation));
}

void AddFieldInfo(ComponentType& type, FieldInfo field) {
  // "type" and "enabled" are the keys every component has in JSON.
  if (field.name.empty() || field.name == "type" || field.name == "enabled")
    throw std::logic_error("component " + type.name + ": \"" + field.name + "\" cannot be a field name");
  if (type.FindField(field.name))
    throw std::logic_error("component " + type.name + ": field \"" + field.name + "\" declared twice");
  type.fields.push_back(std::move(field));
}

ComponentRegistry::ComponentRegistry() = default;
ComponentRegistry::~ComponentRegistry() = default;

ComponentType& ComponentRegistry::AddType(std::string name, std::type_index type,
                                          std::function<std::unique_ptr<Component>()> create) {
  if (name.empty() || name.find('#') != std::string::npos)
    throw std::logic_error("\"" + name + "\" cannot be a component type name");
  if (byName_.contains(name)) throw std::logic_error("component type \"" + name + "\" registered twice");
  auto entry = std::make_unique<ComponentType>();
  entry->name = std::move(name);
  entry->type = type;
  entry->create = std::move(create);
  // Entries are allocated one by one on the heap, so this reference and the pointers in both maps
  // stay valid as types_ grows. The name now lives in the entry, hence ref.name below.
  ComponentType& ref = *entry;
  types_.push_back(std::move(entry));
  byName_.emplace(ref.name, &ref);
  byType_.emplace(type, &ref);  // the first name of a C++ type wins
  return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  // The map compares with std::less<>, so the view is looked up without building a string.
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  const ComponentType* type = Find(name);
  if (!type) return nullptr;
  std::unique_ptr<Component> component = type->create();
  // Without this tag WriteComponent would leave out the type name and the fields.
  component->type_ = type;
  return component;
}

std::vector<const ComponentType*> ComponentRegistry::types() const {
  std::vector<const ComponentType*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

nlohmann::json WriteComponent(const Component& component) {
  nlohmann::json out = nlohmann::json::object();
  const ComponentType* type = component.type();
  if (type) out["type"] = type->name;
  out["enabled"] = component.enabled();
  // No field can overwrite the two keys set above, since AddFieldInfo refuses their names.
  if (type)
    for (const FieldInfo& f : type->fields) out[f.name] = f.write(component);
  return out;
}

}  // namespace kw
