#include "engine/render/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneDraws.h"
#include "engine/render/Screenshot.h"
#include "engine/render/internal/GpuRenderer.h"
#include "engine/scene/World.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"

namespace kw {

RenderSystem::RenderSystem(World& world) : RenderSystem(world, GpuLater{}) { StartGpu(); }

RenderSystem::RenderSystem(World& world, GpuLater)
    : sprites_(world.resources()),
      atlas_(std::make_unique<GlyphAtlas>()),
      draws_(std::make_unique<SceneDraws>(sprites_, world.settings(), Font::Default(), atlas_.get())) {
  // The glyphs baked beside the sprite atlas, when they were baked from this font.
  if (const Font* font = Font::Default(); font && sprites_.atlas())
    atlas_->LoadBaked(sprites_.atlas()->root / "Atlas" / "Glyphs", *font);
}

RenderSystem::~RenderSystem() = default;

bool RenderSystem::StartGpu() {
  if (!gpu_) {
    gpu_ = std::make_unique<GpuRenderer>(sprites_, atlas_.get());
    gpu_->SetOneProgram(oneProgram_);
  }
  return gpu_->ok();
}

void RenderSystem::SetOneProgram(bool one) {
  oneProgram_ = one;
  if (gpu_) gpu_->SetOneProgram(one);
}

bool RenderSystem::ok() const { return gpu_ && gpu_->ok(); }

void RenderSystem::SetScreen(int width, int height, float pixelsPerPoint) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
}

void RenderSystem::EndFrame(World& world) {
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  Camera* camera = Camera::Main(world);
  if (camera) camera->SetAspect(aspect);
  drewLastFrame_ = gpu_ && (drawEveryFrame_ || screenshot_);
  if (!drewLastFrame_) return;

  glm::mat4 viewProjection;
  Color background(0, 0, 0, 1);
  Color night = ambient;
  if (camera) {
    viewProjection = camera->ViewProjection();
    background = camera->backgroundColor;
    night = camera->ambient;
  } else {
    viewProjection = glm::ortho(-5 * aspect, 5 * aspect, -5.0f, 5.0f, -1000.0f, 1000.0f);
  }

  // Atlas pages the first frame did not need come in one a frame after it.
  if (drawnFrames_++ > 0) gpu_->PreloadPage();
  world_.Clear();
  lights_.Clear();
  screen_.Clear();
  const std::vector<LightDraw>& lights = draws_->CollectLights(world, world.time().time);
  // What lies wholly outside the camera's view is left out: its quads would draw no pixel, and
  // the first frame then waits only for the atlas pages of what it shows.
  AddLightQuads(lights, lights_, viewProjection);
  draws_->CollectWorld(world, world_, debugOverlay_, viewProjection);
  const Vec2 screenSize(static_cast<float>(width_), static_cast<float>(height_));
  for (const auto& pass : screenPasses_) pass(world, screen_, screenSize, sprites_, atlas_.get());
  if (debugOverlay_) {
    overlay_.Collect(world);
    draws_->CollectOverlay(overlay_.labels(), pixelsPerPoint_, screen_);
  }

  gpu_->BeginFrame(width_, height_, background);
  gpu_->DrawLightMap(lights_, viewProjection, night);
  // The lights sample no atlas page: on the first frame the driver makes their draw code while
  // the pages are still being loaded.
  gpu_->PreparePages({&world_, &screen_});
  gpu_->Draw(world_, viewProjection);
  const glm::mat4 pixels =
      glm::ortho(0.0f, static_cast<float>(width_), static_cast<float>(height_), 0.0f, -1.0f, 1.0f);
  gpu_->Draw(screen_, pixels);
  atlas_->layouts().EndFrame();
  stats_ = {gpu_->drawCalls(), world_.quadCount() + screen_.quadCount(), lights.size()};

  if (screenshot_) {
    if (WritePng(*screenshot_, gpu_->ReadPixels())) {
      Log::Info("screenshot written to " + screenshot_->string());
      written_ = screenshot_;
    }
    screenshot_.reset();
  }
}

}  // namespace kw
