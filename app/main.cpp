#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/EndSignals.h"
#include "app/RunLength.h"
#include "app/WindowedRun.h"
#include "engine/EngineComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowSystem.h"
#include "engine/scene/World.h"
#include "engine/text/Language.h"
#include "engine/ui/UiSystem.h"
#include "game/Bot/Bot.h"
#include "game/Bot/Stranger.h"
#include "game/GameComponents.h"
#include "game/GameStateDump.h"

// The browser build has its own main, driven by the page (app/WebMain.cpp).
#ifndef __EMSCRIPTEN__

#if defined(__SANITIZE_ADDRESS__)
#define KW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KW_LEAK_CHECKED 1
#endif
#endif

namespace {

std::optional<std::filesystem::path> Path(const std::optional<std::string>& file) {
  if (!file) return std::nullopt;
  return std::filesystem::path(*file);
}

std::filesystem::path AssetsDir() {
  if (const char* env = std::getenv("KINDLEWOOD_ASSETS"); env && *env) return env;
  return KW_ASSETS_DIR;
}

// Why the assets folder cannot be the game's, naming it and where it came from; empty when it can.
std::string AssetsProblem(const std::filesystem::path& assets) {
  std::error_code error;
  if (std::filesystem::is_directory(assets, error)) return {};
  const char* env = std::getenv("KINDLEWOOD_ASSETS");
  const std::string from = env && *env ? "KINDLEWOOD_ASSETS" : "built in";
  std::string where = "'" + assets.string() + "' (" + from;
  std::error_code cwdError;
  if (assets.is_relative()) where += ", from " + std::filesystem::current_path(cwdError).string();
  return "the assets folder " + where + ") is not a folder" + (error ? " (" + error.message() + ")" : "");
}

// The art drawn at build time: the second resource root, after the assets.
std::filesystem::path GeneratedDir() {
  if (const char* env = std::getenv("KINDLEWOOD_GENERATED"); env && *env) return env;
  return KW_GENERATED_DIR;
}

// A seed no play had before: a windowed play without --seed is a fresh world.
std::uint64_t FreshSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// A run that takes pictures stays repeatable: --screenshot, or a script with screenshot commands.
bool TakesScreenshots(const app::Options& options) {
  if (options.screenshot) return true;
  if (!options.script) return false;
  const kw::ScriptParseResult parsed = kw::ParseScriptFile(*options.script);
  if (!parsed.ok()) return false;
  const auto& commands = parsed.script->commands;
  return std::any_of(commands.begin(), commands.end(),
                     [](const kw::ScriptCommand& c) { return c.kind == kw::ScriptCommand::Kind::Screenshot; });
}

// Where a windowed play without --record keeps its recording: beside the preference store.
std::optional<std::filesystem::path> LastPlayRecording() {
  const std::filesystem::path folder = kw::Prefs::DefaultPath().parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    kw::Log::Warning("this play is not recorded: " + folder.string() + " cannot be made (" + error.message() +
                     ")");
    return std::nullopt;
  }
  return folder / "last-play.jsonl";
}

// Runs frames until the game quits or, when asked, `seconds` of game time have passed.
void RunHeadless(kw::World& world, const app::Options& options, kw::Automation& automation, float frameTime) {
  app::RunLength length(options.seconds);
  while (!world.quitRequested() && !app::EndSignal()) {
    const double dt = kw::DecimalSeconds(automation.NextFrameTime(frameTime));
    if (length.StopsBefore(world, dt)) break;
    world.Frame(dt);
    app::SaveStoreIfDue(world);
  }
}

// What the player is told on the screen when the saved game is not kept.
std::string StoreNotice(const kw::Prefs& prefs) {
  const char* summary = prefs.access() == kw::Prefs::Access::ReadOnly ? "存档是只读的：本局的改动不会保存。"
                                                                       : "存档无法读取：它原样保留，本局不会保存。";
  return std::string(summary) + "\n" + prefs.problem();
}

// The world made ready for its first frame: its systems, and its scene loaded.
struct Prepared {
  kw::Automation* automation = nullptr;
  const std::optional<BotOutcome>* botOutcome = nullptr;  // set when a bot plays
  kw::RenderSystem* renderer = nullptr;  // a windowed run's, its GPU part not yet started
  bool sceneExists = false;
  bool loaded = false;
};

// Touches only the world and what it was made with, never the window: a windowed run does it
// while the window opens.
Prepared PrepareWorld(kw::World& world, const app::Options& options, kw::AutomationPlan plan, int scene) {
  Prepared prepared;
  const std::uint64_t seed = plan.seed;
  // Automation feeds the input, so it comes before every other system.
  prepared.automation = &kw::Automation::Install(world, std::move(plan), GameStateDumpHooks());
  kw::AddEngineSystems(world);
  // A bot plays with a player's inputs, fed through the automation (and so recorded).
  const std::optional<BotDevice> device = BotDeviceFromName(options.botHands);
  if (options.bot == "Stranger") {
    const BotEnding ending = options.ending ? *BotEndingFromName(*options.ending) : Stranger::EndingForSeed(seed);
    prepared.botOutcome = &world.AddSystem<Stranger>(*prepared.automation, ending).outcome();
  } else if (options.bot) {
    prepared.botOutcome = &world.AddSystem<Bot>(*prepared.automation, *BotEndingFromName(*options.bot), 1800,
                                                device.value_or(BotDevice::Touch))
                               .outcome();
  }
  // A windowed run opens the sound device once its first picture is shown (RunWindowed).
  if (options.headless)
    kw::AudioSystem::Of(world).SetMuted(true);
  else
    kw::AudioSystem::Of(world).HoldDeviceBack(true);
  // The interface is laid out for the real screen from the first creation step on: the
  // --window size, which the window's drawing area has unless the system gives it another.
  kw::UiSystem::Of(world).SetScreenSize(
      kw::Vec2(static_cast<float>(options.windowWidth), static_cast<float>(options.windowHeight)));
  if (const kw::Prefs* prefs = world.prefs(); prefs && !prefs->problem().empty())
    kw::UiSystem::Of(world).SetNotice(StoreNotice(*prefs), 20);
  prepared.sceneExists = scene < static_cast<int>(world.buildSceneCount());
  if (!prepared.sceneExists) return prepared;
  if (!options.headless) prepared.renderer = &app::AddRenderer(world, options);
  prepared.loaded = world.LoadScene(scene);
  // The navigation mesh is built from what the load made, before the first frame would build it.
  if (prepared.loaded) kw::NavigationSystem::Of(world).EnsureBuilt();
  return prepared;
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

  app::CatchEndSignals();
  if (options.headless && options.screenshot)
    std::fprintf(stderr, "kindlewood: --screenshot needs the window; ignored in a headless run\n");

  // A windowed play is a fresh world each time, kept in a recording so it can be replayed;
  // headless runs and runs that take screenshots stay on seed 0 so they repeat.
  const bool freshSeed = !options.headless && !options.replay && !options.seed && !TakesScreenshots(options);
  const std::uint64_t seed = freshSeed ? FreshSeed() : options.seed.value_or(0);
  std::optional<std::filesystem::path> record = Path(options.record);
  if (freshSeed && !record) record = LastPlayRecording();

  // Scripts and recordings are read and checked before anything runs.
  auto planned = kw::PlanAutomation({.script = Path(options.script),
                                     .record = record,
                                     .replay = Path(options.replay),
                                     .seed = seed,
                                     .scene = options.scene,
                                     .frameTime = options.frameTime,
                                     .headless = options.headless});
  if (!planned.ok()) {
    std::fprintf(stderr, "kindlewood: %s\n", kw::Printable(planned.error).c_str());
    return 2;
  }
  if (freshSeed)
    kw::Log::Info(
        "seed " + std::to_string(seed) +
        (record ? "; this play is recorded in " + record->string() + " (--replay plays it again)" : ""));
  const int scene = planned.plan->scene;  // a replay brings its own scene, seed and frame time
  const float frameTime = planned.plan->frameTime;

  const std::filesystem::path assets = AssetsDir();
  if (const std::string problem = AssetsProblem(assets); !problem.empty()) {
    std::fprintf(stderr, "kindlewood: %s\n", problem.c_str());
    return 2;
  }

  kw::ComponentRegistry registry;
  kw::RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
  kw::Prefs prefs(kw::Prefs::DefaultPath());
  // The texts' language: --language, else the one the player chose, else the system's.
  kw::LoadLanguageTables({AssetsDir(), GeneratedDir()});
  if (options.language) {
    if (!kw::SetLanguage(*options.language)) {
      std::fprintf(stderr, "kindlewood: --language: the game has no language '%s'\n", options.language->c_str());
      return 2;
    }
  } else {
    kw::ChooseLanguage(&prefs, kw::SystemLanguage());
  }
  // The window (and its GL context) outlives the world, whose renderer draws into it.
  std::unique_ptr<kw::Window> window;
  // Torn down before the store is written: what it stores while shutting down must be in.
  std::optional<kw::World> running;
  kw::World& world = running.emplace(kw::WorldConfig{.registry = &registry,
                                                     .resourceRoots = {assets, GeneratedDir()},
                                                     .seed = planned.plan->seed,
                                                     .prefs = &prefs});
  Prepared prepared;
  if (options.headless) {
    prepared = PrepareWorld(world, options, std::move(*planned.plan), scene);
  } else {
    // The world gets its systems and its scene on a thread of its own while this one opens the
    // window, which GLFW wants on the main thread. Till the join, only that thread touches the
    // world (and the registry and the store it was made with), and this one only the window.
    std::exception_ptr failure;
    std::thread preparing([&] {
      try {
        const kw::World::LiveScope live(world);
        prepared = PrepareWorld(world, options, std::move(*planned.plan), scene);
      } catch (...) {
        failure = std::current_exception();
      }
    });
    window = app::OpenGameWindow(options);
    preparing.join();
    if (failure) std::rethrow_exception(failure);
    if (!window) return 1;
  }
  if (!prepared.sceneExists) {
    std::fprintf(stderr, "kindlewood: there is no scene %d (the build list of the assets in '%s' has %zu scenes)\n",
                 scene, assets.c_str(), world.buildSceneCount());
    return 2;
  }
  if (window) {
    // Laid out for the --window size; a drawing area of another size or scale lays out again.
    kw::UiSystem::Of(world).SetScreenSize(kw::ScreenSizeOf(*window));
    kw::UiSystem::Of(world).SetPixelsPerPoint(window->pixelsPerPoint());
    if (!app::StartRenderer(*prepared.renderer)) return 1;
  }
  if (!prepared.loaded) {
    std::fprintf(stderr, "kindlewood: scene %d could not be loaded (see the log above)\n", scene);
    return 1;
  }
  kw::Automation& automation = *prepared.automation;
  const std::optional<BotOutcome>* botOutcome = prepared.botOutcome;
  kw::RenderSystem* renderer = prepared.renderer;

  app::Options run = options;
  run.frameTime = frameTime;
  int code = window ? app::RunWindowed(world, *window, *renderer, run, automation)
                    : (RunHeadless(world, run, automation, frameTime), 0);
  automation.Finish();
  const int endSignal = app::EndSignal();
  if (endSignal) {
    kw::Log::Info(std::string("the play was ended by ") + app::SignalName(endSignal) + "; saving");
  } else if (botOutcome) {
    if (!*botOutcome) {
      kw::Log::Error("bot: the run ended before the bot reached an ending");
      code = 1;
    } else if ((*botOutcome)->reached) {
      kw::Log::Info((*botOutcome)->message);
    } else {
      kw::Log::Error((*botOutcome)->message);
      code = 1;
    }
  }
  if (options.dumpState && !automation.WriteDump(*options.dumpState)) code = 1;
  if (world.resources().failureCount() > 0) {
    std::fprintf(stderr, "kindlewood: the game's data has errors (see the log above)\n");
    code = 1;
  }
  if (automation.failed()) code = 1;
  running.reset();
  if (!prefs.Save()) {
    std::fprintf(stderr, "kindlewood: the preferences could not be saved to '%s' (see the log above)\n",
                 prefs.path().c_str());
    if (code == 0) code = 1;
  }
  // Ended by a signal, the play was still saved; the exit code says what ended it.
  if (endSignal) code = 128 + endSignal;
#if !KW_LEAK_CHECKED
  // Everything the player has is saved by now. The window, and the GL driver's threads and
  // compiled shaders behind it, are left to the system, which drops them at once: taking them
  // down one by one would keep the closing game on the screen for longer than its first frame
  // took to draw. (A leak-checked build takes everything down, so its check sees what is left.)
  if (window) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
#endif
  return code;
}

#endif  // __EMSCRIPTEN__
