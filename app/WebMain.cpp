// The browser build's main: the page (web/index.html) starts it with the command line of its
// address (?scene=1&debug&seed=7), the game runs one frame per animation frame of the browser,
// and the preference store lives in the browser's storage.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/EngineComponents.h"
#include "engine/automation/Automation.h"
#include "engine/automation/StateDump.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/WebInput.h"
#include "engine/platform/WebPage.h"
#include "engine/platform/WebStorage.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/text/Font.h"
#include "engine/text/Language.h"
#include "engine/ui/InterfaceDraws.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/GameStateDump.h"
#include "game/Package/PackageLocalItemsData.h"

namespace {

constexpr const char* kStorageFolder = "/kindlewood";

// Frame times over the last second, for the page and the log.
struct FrameClock {
  double last = 0;      // ms, the previous frame's start
  double interval = 0;  // ms between frames, averaged
  double work = 0;      // ms of the frame's own work, averaged
  double sumInterval = 0, sumWork = 0;
  int frames = 0;
  double windowStart = 0;
  double logged = 0;
};

struct WebGame {
  app::Options options;
  kw::ComponentRegistry registry;
  std::unique_ptr<kw::Prefs> prefs;
  std::unique_ptr<kw::Window> window;
  std::optional<kw::World> world;
  kw::RenderSystem* renderer = nullptr;
  kw::Vec2 canvas{0};
  kw::web::PixelCap pixelCap;
  FrameClock clock;
  std::string dump;  // the last state dump handed to the page
};

WebGame* game = nullptr;

// What the game keeps goes into the store, and the store into the browser's storage (the
// store's after-write hook). Run when the page is hidden or closed, and before the game ends.
void KeepPreferences() {
  if (!game || !game->world) return;
  kw::World::LiveScope live(*game->world);
  auto& package = PackageLocalItemsData::Of(*game->world);
  if (package.packageLocalItemList) package.SavePackageLocalData();
  game->prefs->Save();
  kw::web::FlushStorage();
}

bool BuildWorld(int scene);

// The drawing buffer's cap: the address's ?cap=RATIO,AREA (for measuring), else the store's
// "PixelCap" setting ("RATIO AREA"), else the default.
kw::web::PixelCap ReadPixelCap(const kw::Prefs& prefs) {
  kw::web::PixelCap cap;
  std::string text = kw::web::PagePixelCap();
  if (text.empty()) text = prefs.GetString("PixelCap");
  float ratio = 0, area = 0;
  for (char& c : text)
    if (c == ',') c = ' ';
  if (std::sscanf(text.c_str(), "%f %f", &ratio, &area) == 2 && ratio >= 0.25f && area >= 64 * 64) {
    cap.pixelsPerCssPixel = ratio;
    cap.largestArea = area;
  } else if (!text.empty()) {
    kw::Log::Warning("the pixel cap \"" + text + "\" is not \"RATIO AREA\"; the default is used");
  }
  return cap;
}

void Frame() {
  WebGame& g = *game;
  kw::World& world = *g.world;
  const double now = emscripten_get_now();
  const double dt = g.clock.last > 0 ? (now - g.clock.last) / 1000.0 : 1.0 / 60.0;
  g.clock.last = now;

  // The page may have turned or resized: the interface is laid out for the canvas's pixels
  // (WindowSystem reads the new size from the window) and its safe area.
  const kw::Vec2 canvas = kw::web::FitCanvasToPage(g.pixelCap);
  if (canvas != g.canvas) {
    g.canvas = canvas;
    kw::UiSystem::Of(world).SetSafeArea(kw::web::PageSafeArea());
  }

  world.Frame(kw::DecimalSeconds(static_cast<float>(dt)));
  g.prefs->SaveIfDue(now / 1000.0);  // a changed setting or package, at most a few times a second

  FrameClock& c = g.clock;
  c.sumInterval += dt * 1000.0;
  c.sumWork += emscripten_get_now() - now;
  if (++c.frames >= 30) {
    c.interval = c.sumInterval / c.frames;
    c.work = c.sumWork / c.frames;
    c.sumInterval = c.sumWork = 0;
    c.frames = 0;
  }
  if (now - c.logged > 10000 && c.interval > 0) {
    c.logged = now;
    char line[96];
    std::snprintf(line, sizeof line, "frame time %.2f ms (%.1f fps), of which the game's work %.2f ms",
                  c.interval, 1000.0 / c.interval, c.work);
    kw::Log::Info(line);
  }

  // A page cannot close its tab: leaving the game goes back to a fresh start menu.
  if (world.quitRequested()) {
    KeepPreferences();
    kw::Log::Info("the game was left: back to the start menu");
    if (!BuildWorld(0)) emscripten_cancel_main_loop();
  }
}

// A new world with the window, renderer and window systems, at `scene`; false (the page told
// why) when it cannot run.
bool BuildWorld(int scene) {
  WebGame& g = *game;
  g.renderer = nullptr;
  g.world.reset();
  kw::World& world = g.world.emplace(kw::WorldConfig{.registry = &g.registry,
                                                     .resourceRoots = {"/assets", "/generated"},
                                                     .seed = g.options.seed.value_or(0),
                                                     .prefs = g.prefs.get()});
  // The page's input goes through the automation, which keeps the play for a bug report.
  kw::Automation& automation = kw::Automation::Install(
      world, kw::AutomationPlan{.seed = g.options.seed.value_or(0), .scene = scene, .headless = false},
      GameStateDumpHooks());
  kw::AddEngineSystems(world);
  world.AddSystem<kw::DebugDraw>();
  auto& renderer = world.AddSystem<kw::RenderSystem>(world);
  if (!renderer.ok()) {
    std::fprintf(stderr, "kindlewood: the renderer could not start (see the log above)\n");
    kw::web::ShowFatal("gpu");
    return false;
  }
  g.renderer = &renderer;
  renderer.SetDebugOverlay(g.options.debugOverlay);
  renderer.AddScreenPass([](kw::World& w, kw::DrawList& out, kw::Vec2 screen, kw::SpriteLibrary& sprites,
                            kw::GlyphAtlas* atlas) {
    kw::CollectInterface(w, out, screen, sprites, kw::Font::Default(), atlas);
  });
  kw::Automation* feed = &automation;
  world.AddSystem<kw::WindowSystem>(
      world, *g.window, renderer,
      kw::WindowInputFeed{.key = [feed](kw::Key key, bool down) { feed->FeedKey(key, down); },
                          .pointer = {},  // the page's pointers come below, not GLFW's
                          .padButton = [feed](kw::PadButton button, bool down) { feed->FeedPadButton(button, down); },
                          .padStick = [feed](kw::Vec2 stick) { feed->FeedPadStick(stick); }});
  kw::web::ListenToPointers(
      [feed](int id, kw::Vec2 at, kw::PointerPhase phase) { feed->FeedPointer(id, at, phase); });

  const kw::Vec2 canvas = kw::web::FitCanvasToPage(g.pixelCap);
  g.canvas = canvas;
  kw::UiSystem::Of(world).SetScreenSize(canvas);
  kw::UiSystem::Of(world).SetSafeArea(kw::web::PageSafeArea());
  if (scene >= static_cast<int>(world.buildSceneCount()) || !world.LoadScene(scene)) {
    std::fprintf(stderr, "kindlewood: scene %d could not be loaded (see the log above)\n", scene);
    kw::web::ShowFatal("data");
    return false;
  }
  return true;
}

// Runs once the browser's storage is read: the rest of the start-up, then the frames.
void Start() {
  WebGame& g = *game;
  kw::RegisterEngineComponents(g.registry);
  RegisterGameComponents(g.registry);
  g.prefs = std::make_unique<kw::Prefs>(std::string(kStorageFolder) + "/prefs.json");
  g.prefs->SetAfterWrite(&kw::web::SaveStorage);
  g.pixelCap = ReadPixelCap(*g.prefs);
  // The texts' language: one the address asks for, else the one the player chose, else the browser's.
  kw::LoadLanguageTables({"/assets", "/generated"});
  if (!g.options.language || !kw::SetLanguage(*g.options.language))
    kw::ChooseLanguage(g.prefs.get(), kw::LanguageOfLocale(kw::web::BrowserLanguage()));

  std::string error;
  kw::WindowConfig config;
  const kw::Vec2 canvas = kw::web::FitCanvasToPage(g.pixelCap);
  config.width = static_cast<int>(canvas.x);
  config.height = static_cast<int>(canvas.y);
  g.window = kw::Window::Open(config, error);
  if (!g.window) {
    std::fprintf(stderr, "kindlewood: no WebGL 2 context: %s\n", error.c_str());
    kw::web::ShowFatal("webgl");
    return;
  }
  kw::web::OnPageHidden(&KeepPreferences);
  if (!BuildWorld(g.options.scene)) return;
  if (!kw::web::StorageKept()) kw::web::ShowNotice("noStorage");
  std::puts("kindlewood: running");
  emscripten_set_main_loop(&Frame, 0, false);  // one frame per animation frame of the browser
}

}  // namespace

// Small hooks for the page and its tests.
extern "C" {

// The state dump of the running game (JSON text), or "" before it runs.
EMSCRIPTEN_KEEPALIVE const char* kw_web_state_dump() {
  if (!game || !game->world) return "";
  kw::World::LiveScope live(*game->world);
  game->dump = kw::DumpStateText(*game->world, GameStateDumpHooks());
  return game->dump.c_str();
}

// The centre of the interface element `name` in canvas pixels into out[0], out[1], and its
// width and height into out[2], out[3]; false when there is no such active element.
EMSCRIPTEN_KEEPALIVE int kw_web_element_center(const char* name, float* out) {
  if (!game || !game->world) return 0;
  kw::World& world = *game->world;
  kw::SceneObject* element = world.Find(name);
  if (!element) return 0;
  const std::optional<kw::ScreenRect> rect = kw::ScreenRectOf(world, *element);
  if (!rect) return 0;
  out[0] = rect->center().x;
  out[1] = rect->center().y;
  out[2] = rect->max.x - rect->min.x;
  out[3] = rect->max.y - rect->min.y;
  return 1;
}

// The average time between frames and the game's own work in a frame, in ms.
EMSCRIPTEN_KEEPALIVE void kw_web_frame_ms(double* out) {
  out[0] = game ? game->clock.interval : 0;
  out[1] = game ? game->clock.work : 0;
}

// 0 no audio yet, 1 suspended (the browser waits for a touch or key), 2 playing.
EMSCRIPTEN_KEEPALIVE int kw_web_audio_state() { return kw::web::AudioState(); }

}  // extern "C"

int main(int argc, char** argv) {
  const app::ParseResult parsed = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kindlewood: %s\n", parsed.error.c_str());
    return 2;
  }
  // The page ships the font of just the game's own characters.
  setenv("KINDLEWOOD_FONT", "/font/kindlewood.ttf", 0);
  game = new WebGame{};
  game->options = parsed.options;
  kw::web::MountStorage(kStorageFolder, &Start);
  return 0;
}

#endif  // __EMSCRIPTEN__
