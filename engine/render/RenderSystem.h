#pragma once

#include <filesystem>
#include <functional>
#include <vector>
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/scene/System.h"

namespace kw {

class GlyphAtlas;
class GpuRenderer;
class SceneDraws;

struct RenderStats {
  int drawCalls = 0;
  std::size_t quads = 0;
  std::size_t lights = 0;
};

// Draws the world at the end of a frame into the current GL context: the night and its
// lights, the sprites, lines and labels through the main camera, the interface, and, while
// the debug overlay is shown, the debug lines and labels. Add it only to a world that has a
// window. Every frame keeps the main camera's aspect in step with the screen, drawn or not,
// so a run that skips drawing simulates exactly what a drawn run does.
class RenderSystem : public System {
 public:
  explicit RenderSystem(World& world);
  // Made in two steps, for a world made before its window: the sprite atlas's index and the
  // glyphs are read now, on whatever thread makes the world; StartGpu, on the thread whose GL
  // context is current, makes the programs and starts the page uploads. Nothing is drawn
  // before it.
  struct GpuLater {};
  RenderSystem(World& world, GpuLater);
  // Makes the GPU part (once). Returns ok().
  bool StartGpu();
  ~RenderSystem() override;

  // The size of the framebuffer in pixels and pixels per screen point (high-DPI screens: 2).
  void SetScreen(int width, int height, float pixelsPerPoint);
  // The night where no light reaches, when there is no main camera to say (Camera::ambient).
  Color ambient{0.05f, 0.06f, 0.1f, 1};

  // Draws every frame (the default) or only the frames a screenshot is asked for.
  void SetDrawEveryFrame(bool every) { drawEveryFrame_ = every; }
  // True when the last frame was drawn (and wants presenting).
  bool drewLastFrame() const { return drewLastFrame_; }

  // The developer's view: debug lines and the labels of the behaviours' OnDebugOverlay
  // steps. Hidden by default.
  void SetDebugOverlay(bool shown) { debugOverlay_ = shown; }
  bool debugOverlay() const { return debugOverlay_; }

  // Writes the next drawn frame to `file` (PNG).
  void RequestScreenshot(std::filesystem::path file) { screenshot_ = std::move(file); }
  // The file the last requested screenshot went to, once written.
  const std::optional<std::filesystem::path>& lastScreenshot() const { return written_; }

  // A pass drawn in screen pixels (y down) after the world and before the debug overlay: the
  // interface toolkit adds its canvases here.
  using ScreenPass = std::function<void(World&, DrawList& out, Vec2 screenSize, SpriteLibrary&, GlyphAtlas*)>;
  void AddScreenPass(ScreenPass pass) { screenPasses_.push_back(std::move(pass)); }

  // Draws every quad with the one program that does every material kind's work, not the short
  // program of plain sprites: for measuring the two side by side.
  void SetOneProgram(bool one);

  SpriteLibrary& sprites() { return sprites_; }
  const RenderStats& stats() const { return stats_; }
  bool ok() const;

  void EndFrame(World& world) override;

 private:
  SpriteLibrary sprites_;
  std::unique_ptr<GlyphAtlas> atlas_;
  std::unique_ptr<SceneDraws> draws_;
  std::unique_ptr<GpuRenderer> gpu_;
  DebugOverlay overlay_;
  DrawList world_, lights_, screen_;
  int width_ = 1280, height_ = 720;
  float pixelsPerPoint_ = 1;
  std::optional<std::filesystem::path> screenshot_, written_;
  bool drawEveryFrame_ = true, drewLastFrame_ = false, debugOverlay_ = false, oneProgram_ = false;
  RenderStats stats_;
  int drawnFrames_ = 0;
  std::vector<ScreenPass> screenPasses_;
};

}  // namespace kw
