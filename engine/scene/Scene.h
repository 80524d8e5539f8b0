#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kw {

class SceneObject;

// A loaded scene: its root objects in order. Scenes belong to the World.
class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();

  const std::string& name() const { return name_; }
  // Index in the build list; -1 for the scene that keeps objects across scene changes.
  int buildIndex() const { return buildIndex_; }
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

 private:
  friend class World;
  friend class Transform;
  friend class ComponentLists;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace kw
