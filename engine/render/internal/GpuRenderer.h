#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace kw {

class GlyphAtlas;
class SpriteLibrary;

// Draws DrawLists with OpenGL ES 3.0 into the current context's default framebuffer: a
// light map first (at a fraction of the screen's resolution), then the quads, the lit ones
// multiplied by the light map. Needs a current context for its whole life.
class GpuRenderer {
 public:
  GpuRenderer(SpriteLibrary& sprites, GlyphAtlas* atlas);
  ~GpuRenderer();
  GpuRenderer(const GpuRenderer&) = delete;
  GpuRenderer& operator=(const GpuRenderer&) = delete;

  // False (after a logged error) when a shader did not build.
  bool ok() const { return ok_; }

  void BeginFrame(int width, int height, Color background);
  // Clears the light map to `ambient` and adds the light quads (see AddLightQuads).
  void DrawLightMap(const DrawList& lights, const glm::mat4& viewProjection, Color ambient);
  void Draw(const DrawList& list, const glm::mat4& viewProjection);
  // The default framebuffer as RGBA rows, top row first.
  std::vector<std::uint8_t> ReadPixels() const;

  int drawCalls() const { return drawCalls_; }
  static constexpr int kLightMapDivisor = 4;

 private:
  struct Program {
    unsigned id = 0;
    int viewProjection = -1, texture = -1, lightMap = -1, viewportSize = -1;
  };
  Program Build(const std::string& defines, const char* fragment);
  const Program& ProgramFor(const DrawRun& run) const;
  unsigned Texture(int texture);
  void Upload(const DrawList& list);
  void ResizeLightMap();

  SpriteLibrary* sprites_;
  GlyphAtlas* atlas_;
  bool ok_ = true;
  std::map<MaterialKind, Program> programs_;
  Program text_, light_;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::size_t indexQuads_ = 0;
  std::map<int, unsigned> textures_;
  unsigned atlasTexture_ = 0;
  std::uint64_t atlasVersion_ = 0;
  unsigned lightFbo_ = 0, lightTexture_ = 0;
  int width_ = 0, height_ = 0, lightWidth_ = 0, lightHeight_ = 0;
  int drawCalls_ = 0;
};

}  // namespace kw
