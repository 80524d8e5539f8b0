// Drawing 2,000 sprites and 16 lights: the CPU time of a drawn frame (collecting, sorting and
// batching the sprites, issuing GL calls) and the draw calls it takes. The windowed cases need
// a display (run under xvfb-run on a server) and are skipped without one.
#include <benchmark/benchmark.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <GLES3/gl3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneDraws.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSprites = 2000;
constexpr int kLights = 16;

// A folder of small sprite images, removed afterwards.
struct SpriteImages {
  SpriteImages() {
    fs::create_directories(root / "Sprites");
    std::vector<unsigned char> pixels(64 * 64 * 4, 200);
    for (int i = 0; i < 4; ++i)
      stbi_write_png((root / "Sprites" / ("Bench" + std::to_string(i) + ".png")).c_str(), 64, 64, 4, pixels.data(), 256);
  }
  ~SpriteImages() {
    std::error_code error;
    fs::remove_all(root, error);
  }
  fs::path root = fs::temp_directory_path() / ("kw-render-bench-" + std::to_string(::getpid()));
};

struct BenchScene {
  explicit BenchScene(int textures) {
    kw::RegisterRenderComponents(registry);
    kw::SceneObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<kw::Camera>().orthographicSize = 12;
    for (int i = 0; i < kSprites; ++i) {
      kw::SceneObject& o = world.CreateObject("Sprite");
      const float x = static_cast<float>(i % 50) * 0.8f - 20, y = static_cast<float>(i / 50) * 0.6f - 12;
      o.transform().SetPosition({x, y, y});  // depth from height, as entities do
      auto& r = o.AddComponent<kw::SpriteRenderer>();
      r.SetSprite("Sprites/Bench" + std::to_string(i % textures));
      if (i % 10 == 0) r.SetMaterialKind(kw::MaterialKind::Dissolve);
      r.material().SetFloat("_Value", 0.3f);
    }
    for (int i = 0; i < kLights; ++i) {
      auto& l = world.CreateObject("Light").AddComponent<kw::Light2D>();
      l.transform().SetPosition({static_cast<float>(i % 4) * 10 - 15, static_cast<float>(i / 4) * 6 - 9, 0});
      l.SetRadius(5);
      l.SetFlicker(0.2f, 6);
    }
  }
  SpriteImages images;
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry, .resourceRoots = {images.root}}};
};

// Collecting, sorting and batching only: no GPU needed.
void BM_CollectSprites(benchmark::State& state) {
  BenchScene scene(static_cast<int>(state.range(0)));
  kw::SpriteLibrary library(scene.world.resources());
  kw::SceneDraws draws(library, scene.world.settings(), nullptr, nullptr);
  kw::DrawList list;
  for (auto _ : state) {
    list.Clear();
    draws.CollectWorld(scene.world, list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  state.counters["runs"] = static_cast<double>(list.runs().size());
}
BENCHMARK(BM_CollectSprites)->ArgName("textures")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// Whole drawn frames in a real window: the world's frame, the renderer and the buffer swap.
void BM_DrawnFrame(benchmark::State& state) {
  std::string error;
  std::unique_ptr<kw::Window> window = kw::Window::Open({.visible = false}, error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  {
    BenchScene scene(static_cast<int>(state.range(0)));
    auto& renderer = scene.world.AddSystem<kw::RenderSystem>(scene.world);
    renderer.SetScreen(window->framebufferWidth(), window->framebufferHeight(), 1);
    scene.world.Frame(1 / 60.0f);
    for (auto _ : state) {
      scene.world.Frame(1 / 60.0f);
      window->SwapBuffers();
    }
    glFinish();
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["quads"] = static_cast<double>(renderer.stats().quads);
    state.counters["lights"] = static_cast<double>(renderer.stats().lights);
  }
}
BENCHMARK(BM_DrawnFrame)->ArgName("textures")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
