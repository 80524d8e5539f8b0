#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kw {

// Layer names and numbers, tags, the scene build list, the layer collision matrix and the
// sorting layers,
// read from the resource "Settings/Project".
class ProjectSettings {
 public:
  static constexpr int kLayerCount = 32;

  ProjectSettings();  // built-in defaults: "Default" = 0, "UI" = 5, no build list
  // Throws DataError naming the file and the field.
  static ProjectSettings FromJson(const nlohmann::json& json, const std::string& file);

  std::optional<int> LayerFromName(std::string_view name) const;
  const std::string& LayerName(int layer) const;  // "" for an unnamed layer
  bool IsTag(std::string_view tag) const;
  const std::vector<std::string>& tags() const { return tags_; }
  // Scene resource paths by build index.
  const std::vector<std::string>& buildScenes() const { return buildScenes_; }
  // Whether colliders on layers a and b touch (default: every pair touches).
  bool LayersCollide(int a, int b) const;
  // Sorting layer names, drawn first to last (default: Background, Default, Foreground, UI).
  const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }
  // Position of a sorting layer in the drawing order; nothing for an unknown name.
  std::optional<int> SortingLayerIndex(std::string_view name) const;

 private:
  std::array<std::string, kLayerCount> layerNames_;
  std::vector<std::string> tags_;
  std::vector<std::string> buildScenes_;
  std::vector<std::string> sortingLayers_;
  std::array<std::uint32_t, kLayerCount> collisionMask_;
};

}  // namespace kw
