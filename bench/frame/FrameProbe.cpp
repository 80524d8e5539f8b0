// The cost of one frame of the game scene in steady state, set up as the game sets itself up:
// headless, or drawn in a small window (so the rasteriser's cost under Mesa does not hide the
// engine's). Prints `key value` lines: the frames measured, the CPU time of the main thread per
// frame and the heap allocations (operator new) the main thread made per frame.
//
//   kw_frame_probe [--window WxH] [--scene N] [--warmup FRAMES] [--frames FRAMES] [--trace N]
//
// --trace N prints where the first N allocations of the measured frames came from (addresses
// as `binary(+offset)`; `addr2line -Cfpe binary offset` names them).
#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/Automation.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/text/Font.h"
#include "engine/ui/InterfaceDraws.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/GameStateDump.h"

// ---------------------------------------------------------------- counting allocations

namespace {

// Call frames kept for each traced allocation. The innermost ones are kept, so a deeper chain
// loses its outer callers.
constexpr int kTraceDepth = 16;
// Upper bound for --trace. The traces sit in a fixed array because they are recorded inside
// operator new, where growing a container would allocate again.
constexpr int kMaxTraces = 8192;

struct Trace {
  void* frames[kTraceDepth];
  int depth;
};

// True only on the main thread and only during the measured frames. Other threads read their own
// copy, which stays false, so their allocations are left out and the counters below need no lock.
thread_local bool tCounting = false;
long gAllocations = 0;
Trace gTraces[kMaxTraces];
int gTraceWanted = 0, gTraced = 0;

// Runs at the start of each replaced operator new, before the memory is requested. While a trace
// is taken the flag is off, so an allocation made by backtrace returns at the first line instead
// of recursing into another trace.
void Count() {
  if (!tCounting) return;
  ++gAllocations;
  if (gTraced < gTraceWanted) {
    tCounting = false;  // backtrace itself must not count
    gTraces[gTraced].depth = backtrace(gTraces[gTraced].frames, kTraceDepth);
    ++gTraced;
    tCounting = true;
  }
}

// A request for zero bytes asks for one, because malloc(0) may return null and that would be taken
// here for a lack of memory.
void* Allocate(std::size_t size) {
  Count();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

// aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up: 40
// bytes aligned to 32 become (40 + 31) / 32 * 32 = 64.
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count();
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms call malloc themselves and hand back its null. Going through Allocate would
// throw out of a noexcept function and end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Count(), std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Count(), std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// Memory from malloc and from aligned_alloc is both released with free, so every form of delete
// can ignore the size and alignment it is given.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// ---------------------------------------------------------------- the probe

namespace {

struct Options {
  int width = 0, height = 0;  // 0: headless
  int scene = 1;
  long warmup = 600;
  long frames = 6000;
};

// Zero is refused because a width of 0 is how Options says headless.
bool ParseSize(const char* text, int& width, int& height) {
  return std::sscanf(text, "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

// CPU time of the calling thread alone: time spent blocked, for instance waiting in a buffer swap,
// and the work of other threads are not part of it.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Returns the exit status, so main can leave with it directly: 2 for a bad command line, where a
// failed setup gives 1.
int Usage() {
  std::fputs(
      "usage: kw_frame_probe [--window WxH] [--scene N] [--warmup FRAMES] [--frames FRAMES] [--trace N]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // Every option takes a value, so arguments are consumed in pairs and a last option without its
  // value ends in the usage text.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!value) return Usage();
    ++i;
    if (arg == "--window") {
      if (!ParseSize(value, options.width, options.height)) return Usage();
    } else if (arg == "--scene") {
      options.scene = std::atoi(value);
    } else if (arg == "--warmup") {
      options.warmup = std::atol(value);
    } else if (arg == "--frames") {
      options.frames = std::atol(value);
    } else if (arg == "--trace") {
      // Capped to the size of gTraces. Text that is not a number reads as 0, which records
      // nothing.
      gTraceWanted = std::min(std::atoi(value), kMaxTraces);
    } else {
      return Usage();
    }
  }
  // The averages at the end divide by this count. A value atol cannot read becomes 0 and is turned
  // away here too.
  if (options.frames <= 0) return Usage();
  const bool headless = options.width == 0;
  {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder before anything is counted
  }

  // Set up as the game sets itself up (app/main.cpp, app/WindowedRun.cpp), with a preference
  // store of its own that is never written.
  std::unique_ptr<kw::Window> window;
  // The window pointer is declared before the world, so an early return destroys the world, whose
  // systems refer to the window, first.
  if (!headless) {
    std::string error;
    window = kw::Window::Open({.width = options.width, .height = options.height, .title = "probe"}, error);
    if (!window) {
      std::fprintf(stderr, "kw_frame_probe: no window: %s\n", error.c_str());
      return 1;
    }
  }
  kw::ComponentRegistry registry;
  kw::RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
  // The process id keeps probes that run at the same time from sharing a file.
  const std::filesystem::path prefsFile =
      std::filesystem::temp_directory_path() / ("kw-frame-probe-" + std::to_string(::getpid()) + ".json");
  kw::Prefs prefs(prefsFile);
  auto planned = kw::PlanAutomation({.scene = options.scene, .headless = headless});
  if (!planned.ok()) return 1;
  // Copied now because the plan is moved into the automation below.
  const float frameTime = planned.plan->frameTime;
  auto world = std::make_unique<kw::World>(kw::WorldConfig{
      .registry = &registry, .resourceRoots = {KW_ASSETS_DIR, KW_GENERATED_DIR}, .seed = 0, .prefs = &prefs});
  kw::Automation& automation =
      kw::Automation::Install(*world, std::move(*planned.plan), GameStateDumpHooks());
  kw::AddEngineSystems(*world);
  kw::RenderSystem* renderer = nullptr;
  if (headless) {
    kw::AudioSystem::Of(*world).SetMuted(true);
    // Without a window there is no size to ask for, so the interface gets a fixed one.
    kw::UiSystem::Of(*world).SetScreenSize(kw::Vec2(1280, 720));
  } else {
    kw::UiSystem::Of(*world).SetScreenSize(kw::ScreenSizeOf(*window));
    world->AddSystem<kw::DebugDraw>();
    renderer = &world->AddSystem<kw::RenderSystem>(*world);
    if (!renderer->ok()) return 1;
    renderer->AddScreenPass([](kw::World& w, kw::DrawList& out, kw::Vec2 screen, kw::SpriteLibrary& sprites,
                               kw::GlyphAtlas* atlas) {
      kw::CollectInterface(w, out, screen, sprites, kw::Font::Default(), atlas);
    });
    // Keys and pointers of the real window are handed to the automation installed above, not
    // straight to the world.
    world->AddSystem<kw::WindowSystem>(
        *world, *window, *renderer,
        kw::WindowInputFeed{
            .key = [&automation](kw::Key key, bool down) { automation.FeedKey(key, down); },
            .pointer = [&automation](int id, kw::Vec2 at,
                                     kw::PointerPhase phase) { automation.FeedPointer(id, at, phase); }});
  }
  if (!world->LoadScene(options.scene)) return 1;

  const double dt = kw::DecimalSeconds(frameTime);
  // One frame as measured. The buffers are swapped only if the renderer drew, since swapping after
  // a skipped frame would present a back buffer with undefined content.
  auto frame = [&] {
    world->Frame(dt);
    if (renderer && renderer->drewLastFrame()) window->SwapBuffers();
  };
  // Runs before the clock and the counter start, so first-time loading and buffers growing to
  // their usual size stay out of the averages.
  for (long i = 0; i < options.warmup; ++i) frame();

  const double start = ThreadSeconds();
  tCounting = true;
  for (long i = 0; i < options.frames; ++i) frame();
  tCounting = false;
  const double seconds = ThreadSeconds() - start;

  // The world goes while the registry, preferences and window it was given still exist, and before
  // the file is removed. With an error code, a file that was never created is no failure.
  world.reset();
  std::error_code ignored;
  std::filesystem::remove(prefsFile, ignored);

  const auto frames = static_cast<double>(options.frames);
  std::printf("frames %ld\n", options.frames);
  // For example, 3 seconds over 6000 frames print as 500.00.
  std::printf("us_per_frame %.2f\n", seconds / frames * 1e6);
  std::printf("allocations_per_frame %.2f\n", static_cast<double>(gAllocations) / frames);
  for (int i = 0; i < gTraced; ++i) {
    std::printf("allocation %d:\n", i);
    // backtrace_symbols_fd writes straight to the descriptor, past stdout's buffer. Without the
    // flush, the headings could land after their traces when the output goes to a file.
    std::fflush(stdout);
    backtrace_symbols_fd(gTraces[i].frames, gTraces[i].depth, STDOUT_FILENO);
  }
  return 0;
}
