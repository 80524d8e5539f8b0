#pragma once

#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/World.h"

namespace kwtest {

// A resource root in a temporary folder with plain PNG sprites written on demand.
class SpriteFolder {
 public:
  explicit SpriteFolder(const std::string& name)
      : root_(std::filesystem::temp_directory_path() / ("kw-render-" + std::to_string(::getpid()) + "-" + name)) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Sprites");
  }
  ~SpriteFolder() {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  const std::filesystem::path& root() const { return root_; }

  // "Sprites/<name>" as a width x height PNG, with `sidecar` as its .json when not empty.
  std::string Add(const std::string& name, int width, int height, const std::string& sidecar = "") {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, 255);
    stbi_write_png((root_ / "Sprites" / (name + ".png")).c_str(), width, height, 4, pixels.data(), width * 4);
    if (!sidecar.empty()) std::ofstream(root_ / "Sprites" / (name + ".json")) << sidecar;
    return "Sprites/" + name;
  }

 private:
  std::filesystem::path root_;
};

// A world whose registry knows the render components, reading sprites from a SpriteFolder.
struct RenderRegistry {
  RenderRegistry() { kw::RegisterRenderComponents(registry); }
  kw::ComponentRegistry registry;
};

struct RenderWorld {
  explicit RenderWorld(const std::string& name) : sprites(name) {}
  SpriteFolder sprites;
  RenderRegistry types;
  kw::World world{{.registry = &types.registry, .resourceRoots = {sprites.root()}}};
};

}  // namespace kwtest
