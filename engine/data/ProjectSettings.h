#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kw {

// Layer names and numbers, tags, the scene build list and the layer collision matrix,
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

 private:
  std::array<std::string, kLayerCount> layerNames_;
  std::vector<std::string> tags_;
  std::vector<std::string> buildScenes_;
  std::array<std::uint32_t, kLayerCount> collisionMask_;
};

}  // namespace kw
