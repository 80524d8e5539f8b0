#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"

namespace {

std::filesystem::path AssetsDir() {
  if (const char* env = std::getenv("KINDLEWOOD_ASSETS"); env && *env) return env;
  return KW_ASSETS_DIR;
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

  kw::ComponentRegistry registry;
  RegisterGameComponents(registry);
  kw::Prefs prefs(kw::Prefs::DefaultPath());
  kw::World world({.registry = &registry, .resourceRoots = {AssetsDir()}, .seed = options.seed, .prefs = &prefs});

  if (options.scene >= static_cast<int>(world.buildSceneCount())) {
    std::fprintf(stderr, "kindlewood: there is no scene %d (the build list has %zu scenes)\n", options.scene,
                 world.buildSceneCount());
    return 2;
  }
  if (!world.LoadScene(options.scene)) {
    std::fprintf(stderr, "kindlewood: scene %d could not be loaded (see the log above)\n", options.scene);
    return 1;
  }

  app::Options run = options;
  if (!run.headless) {
    // Until the window backend lands, a "windowed" run is a short headless one.
    kw::Log::Warning("no window backend in this build yet; running headless");
    if (!run.seconds) run.seconds = 5.0;
  }
  RunHeadless(world, run);
  prefs.Save();
  return 0;
}
