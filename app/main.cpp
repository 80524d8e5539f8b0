#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/WindowedRun.h"
#include "engine/core/Log.h"
#include "engine/EngineComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Prefs.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"

namespace {

std::filesystem::path AssetsDir() {
  if (const char* env = std::getenv("KINDLEWOOD_ASSETS"); env && *env) return env;
  return KW_ASSETS_DIR;
}

// The art drawn at build time: the second resource root, after the assets.
std::filesystem::path GeneratedDir() {
  if (const char* env = std::getenv("KINDLEWOOD_GENERATED"); env && *env) return env;
  return KW_GENERATED_DIR;
}

// Runs frames until the game quits or, when asked, `seconds` of game time have passed.
void RunHeadless(kw::World& world, const app::Options& options) {
  while (!world.quitRequested()) {
    if (options.seconds && world.time().time + options.frameTime * 0.5 > *options.seconds) break;
    world.Frame(options.frameTime);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const app::ParseResult parsed = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kindlewood: %s\n%s", parsed.error.c_str(), app::Usage());
    return 2;
  }
  const app::Options& options = parsed.options;
  if (options.help) {
    std::fputs(app::Usage(), stdout);
    return 0;
  }

  if (options.headless && options.screenshot)
    std::fprintf(stderr, "kindlewood: --screenshot needs the window; ignored in a headless run\n");

  // The window (and its GL context) outlives the world, whose renderer draws into it.
  std::unique_ptr<kw::Window> window;
  if (!options.headless) {
    window = app::OpenGameWindow(options);
    if (!window) return 1;
  }

  kw::ComponentRegistry registry;
  kw::RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
  kw::Prefs prefs(kw::Prefs::DefaultPath());
  kw::World world({.registry = &registry,
                   .resourceRoots = {AssetsDir(), GeneratedDir()},
                   .seed = options.seed,
                   .prefs = &prefs});
  kw::AddEngineSystems(world);
  if (options.headless) kw::AudioSystem::Of(world).SetMuted(true);

  if (options.scene >= static_cast<int>(world.buildSceneCount())) {
    std::fprintf(stderr, "kindlewood: there is no scene %d (the build list has %zu scenes)\n", options.scene,
                 world.buildSceneCount());
    return 2;
  }
  if (!world.LoadScene(options.scene)) {
    std::fprintf(stderr, "kindlewood: scene %d could not be loaded (see the log above)\n", options.scene);
    return 1;
  }

  const int code = window ? app::RunWindowed(world, *window, options) : (RunHeadless(world, options), 0);
  prefs.Save();
  return code;
}
