#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Template.h"

namespace kw {

class World;
class SceneObject;

// Turns JSON object trees (templates and scenes) into scene objects. Nothing is brought
// to life here: no creation or enabling step runs; World does that once the tree is in place.
// Every problem throws DataError with the file, the object path and the field.
class ObjectBuilder {
 public:
  explicit ObjectBuilder(World& world);

  std::unique_ptr<SceneObject> BuildTemplate(const Template& tmpl);
  // A scene file: {"objects": [ ... ]}. Returns the root objects in file order.
  std::vector<std::unique_ptr<SceneObject>> BuildScene(const nlohmann::json& scene, const std::string& file);

 private:
  World& world_;
};

}  // namespace kw
