#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kw {

class Component;
class SceneObject;

// A reference read from data ({"ref": "A/B"}), waiting until the tree it points into is built.
struct PendingReference {
  std::string path;                            // as written: "A/B", "/A/B", "" or "."
  std::string file, objectPath, field, where;  // where it was written, for errors
  const Component* owner = nullptr;            // the component whose field holds it
  // Points the field at the object found; returns "" or what is wrong with the target.
  std::function<std::string(SceneObject&)> assign;
};

// Context of one field read: the file, the object path and the field name that every
// error names, and the list collecting the references the field holds.
class FieldReader {
 public:
  FieldReader(std::string file, std::string objectPath, std::string field,
              std::vector<PendingReference>* references = nullptr, const Component* owner = nullptr);

  const std::string& file() const { return file_; }
  const std::string& objectPath() const { return objectPath_; }
  const std::string& field() const { return field_; }
  // The component whose field is read (its object knows the world); may be absent.
  const Component* owner() const { return owner_; }

  // Throws DataError naming the file, the object and the field.
  [[noreturn]] void Fail(std::string_view problem) const;
  // Throws "expected <what>, found <what the JSON holds>".
  [[noreturn]] void Expected(std::string_view what, const nlohmann::json& found) const;

  // The reader for one element of an array field; its errors say which element.
  FieldReader Element(std::size_t index) const;

  // Records a reference; `assign` runs once the whole tree of the file is built.
  void Refer(std::string path, std::function<std::string(SceneObject&)> assign);

 private:
  std::string file_, objectPath_, field_, where_;
  std::vector<PendingReference>* references_;
  const Component* owner_;
};

// A short description of a JSON value for error messages: "the string \"ten\"", "null".
std::string DescribeJson(const nlohmann::json& value);

}  // namespace kw
