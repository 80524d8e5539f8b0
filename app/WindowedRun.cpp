#include "app/WindowedRun.h"

#include "app/EndSignals.h"
#include "app/MapImage.h"
#include "app/RunLength.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/automation/Automation.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/text/Font.h"
#include "engine/ui/InterfaceDraws.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

std::unique_ptr<kw::Window> OpenGameWindow(const Options& options) {
  std::string error;
  kw::WindowConfig config;
  config.width = options.windowWidth;
  config.height = options.windowHeight;
  std::unique_ptr<kw::Window> window = kw::Window::Open(config, error);
  if (!window) std::fprintf(stderr, "kindlewood: cannot open the game window: %s (--headless runs without one)\n", error.c_str());
  return window;
}

kw::RenderSystem& AddRenderer(kw::World& world, const Options& options) {
  world.AddSystem<kw::DebugDraw>();
  auto& renderer = world.AddSystem<kw::RenderSystem>(world, kw::RenderSystem::GpuLater{});
  renderer.SetDebugOverlay(options.debugOverlay);
  renderer.AddScreenPass([](kw::World& w, kw::DrawList& out, kw::Vec2 screen, kw::SpriteLibrary& sprites,
                            kw::GlyphAtlas* atlas) { kw::CollectInterface(w, out, screen, sprites, kw::Font::Default(), atlas); });
  return renderer;
}

bool StartRenderer(kw::RenderSystem& renderer) {
  if (renderer.StartGpu()) return true;
  std::fprintf(stderr, "kindlewood: the renderer could not start (see the log above)\n");
  return false;
}

void SaveStoreIfDue(kw::World& world) {
  if (kw::Prefs* prefs = world.prefs())
    prefs->SaveIfDue(std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
}

int RunWindowed(kw::World& world, kw::Window& window, kw::RenderSystem& renderer, const Options& options,
                kw::Automation& automation) {
  // The window's keys, mouse and gamepad go through the automation, so a recording keeps them.
  world.AddSystem<kw::WindowSystem>(
      world, window, renderer,
      kw::WindowInputFeed{.key = [&automation](kw::Key key, bool down) { automation.FeedKey(key, down); },
                          .pointer = [&automation](int id, kw::Vec2 at, kw::PointerPhase phase) {
                            automation.FeedPointer(id, at, phase);
                          },
                          .padButton = [&automation](kw::PadButton button, bool down) {
                            automation.FeedPadButton(button, down);
                          },
                          .padStick = [&automation](kw::Vec2 stick) { automation.FeedPadStick(stick); }});

  // A run that takes screenshots (--screenshot, or a script's screenshot commands) steps a
  // virtual clock, so a picture is the same on every machine, and until its last picture is
  // taken it draws only the frames it writes: the frames before are simulated as a headless
  // run simulates them.
  const bool capture = options.screenshot.has_value() || automation.screenshotAhead();
  bool requested = false;
  Clock::time_point last = Clock::now();
  RunLength length(options.seconds);
  while (!world.quitRequested() && !EndSignal()) {
    float dt = options.frameTime;
    if (!capture) {
      const Clock::time_point now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    const double frame = kw::DecimalSeconds(automation.NextFrameTime(dt));
    if (length.StopsBefore(world, frame)) break;
    if (options.screenshot && !requested && world.time().time + world.GameTimeOf(frame) * 1.5 >= options.at) {
      renderer.RequestScreenshot(*options.screenshot);
      if (options.mapImage) FrameWholeMap(world);
      requested = true;
    }
    renderer.SetDrawEveryFrame(!(options.screenshot && !requested) && !automation.screenshotAhead());
    const Clock::time_point frameStart = Clock::now();
    world.Frame(frame);
    SaveStoreIfDue(world);
    // A run that ends with its picture has it in the file: showing it would only keep the
    // closing game on the screen while the frame is sent to the window system.
    const bool endsWithPicture = requested && !options.seconds;
    if (renderer.drewLastFrame() && !endsWithPicture) {
      window.SwapBuffers();
      kw::AudioSystem::Of(world).HoldDeviceBack(false);
    }
    if (endsWithPicture) break;
    if (!capture && world.time().targetFrameRate > 0) {
      const auto budget = std::chrono::duration<double>(1.0 / world.time().targetFrameRate);
      std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(budget));
    }
  }
  if (options.screenshot && !renderer.lastScreenshot()) {
    std::fprintf(stderr, "kindlewood: the screenshot %s was not written\n", options.screenshot->c_str());
    return 1;
  }
  return 0;
}

}  // namespace app
