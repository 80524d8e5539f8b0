// The cost of one frame of the game scene in steady state, set up as the game sets itself up:
// headless, or drawn in a small window (so the rasteriser's cost under Mesa does not hide the
// engine's). Prints `key value` lines: the frames measured, the CPU time per frame of the main
// thread and of the whole process (every thread: the rasteriser's too), and the heap allocations
// (malloc level) per frame: our code's on the main thread, and by who made them
// (`allocations_by COUNT WHO`, the libraries our code called and the other threads apart),
// these from as many frames again run after the timed ones with every allocation's call stack
// kept (which would cost the timed frames more than the allocations do).
//
//   kw_frame_probe [--window WxH] [--scene N] [--warmup FRAMES] [--frames FRAMES] [--trace N]
//                  [--program short|one]
//
// --program one draws every quad with the program that does every material's work (the
// renderer's old way), to measure the short programs against. --trace N prints where the first
// N of our allocations came from (addresses as `binary(+offset)`; `addr2line -Cfpe binary
// offset` names them).
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>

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
//
// Counted at malloc level (the standard operator new, the C library's users and the libraries'
// own all come through it), on every thread while the frames are measured. Each allocation's call stack is
// kept and named afterwards: ours when no library stands between it and our code, else the
// library our code called (GLFW, Mesa, X11 ...); threads other than the main one apart.

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);
}

namespace {

constexpr int kTraceDepth = 24;
constexpr int kAllocatorFrames = 2;  // Count and the malloc (or calloc ...) below
constexpr int kMaxTraces = 1 << 17;

struct Trace {
  void* frames[kTraceDepth];
  int depth;
  bool mainThread;
};

std::atomic<bool> gCounting{false};
// Call stacks are kept only in frames run after the timed ones: a backtrace costs more than
// the allocation, and would be timed with it.
std::atomic<bool> gTracing{false};
thread_local bool tInside = false;  // backtrace's own allocations are not counted
thread_local bool tMainThread = false;
std::atomic<long> gAllocations{0}, gMainAllocations{0};
Trace gTraces[kMaxTraces];
std::atomic<int> gTraced{0};
int gTracePrint = 0;

// Not inlined, so every call stack starts with it and the allocation function that called it.
[[gnu::noinline]] void Count() {
  if (!gCounting.load(std::memory_order_relaxed) || tInside) return;
  tInside = true;
  ++gAllocations;
  if (tMainThread) ++gMainAllocations;
  if (!gTracing.load(std::memory_order_relaxed)) {
    tInside = false;
    return;
  }
  const int slot = gTraced.fetch_add(1);
  if (slot < kMaxTraces) {
    gTraces[slot].depth = backtrace(gTraces[slot].frames, kTraceDepth);
    gTraces[slot].mainThread = tMainThread;
  }
  tInside = false;
}

}  // namespace

extern "C" {
[[gnu::noinline]] void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
[[gnu::noinline]] void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}
[[gnu::noinline]] void* realloc(void* p, std::size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
[[gnu::noinline]] void* aligned_alloc(std::size_t align, std::size_t size) {
  Count();
  return __libc_memalign(align, size);
}
[[gnu::noinline]] void* memalign(std::size_t align, std::size_t size) {
  Count();
  return __libc_memalign(align, size);
}
[[gnu::noinline]] int posix_memalign(void** out, std::size_t align, std::size_t size) {
  Count();
  void* p = __libc_memalign(align, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

namespace {

// The short name of the object file an address lies in ("libglfw.so.3"), "" for ours.
std::string ObjectOf(void* address, const std::string& self) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return "?";
  std::string name = info.dli_fname;
  if (name == self) return "";
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool IsRuntime(const std::string& object) {
  for (const char* runtime : {"libc.so", "libstdc++.so", "libgcc_s.so", "ld-linux"})
    if (object.rfind(runtime, 0) == 0) return true;
  return false;
}

// Who made an allocation: "ours", or the outermost library between it and our code.
std::string Owner(const Trace& trace, const std::string& self) {
  std::string library;
  for (int i = kAllocatorFrames; i < trace.depth; ++i) {
    const std::string object = ObjectOf(trace.frames[i], self);
    if (object.empty()) return library.empty() ? "ours" : library;
    if (!IsRuntime(object)) library = object;
  }
  return library.empty() ? "a library's thread" : library;
}

}  // namespace

// ---------------------------------------------------------------- the probe

namespace {

struct Options {
  int width = 0, height = 0;  // 0: headless
  int scene = 1;
  long warmup = 600;
  long frames = 6000;
  bool oneProgram = false;
};

// Zero is refused because a width of 0 is how Options says headless.
bool ParseSize(const char* text, int& width, int& height) {
  return std::sscanf(text, "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int Usage() {
  std::fputs(
      "usage: kw_frame_probe [--window WxH] [--scene N] [--warmup FRAMES] [--frames FRAMES] [--trace N]\n"
      "                      [--program short|one]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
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
      gTracePrint = std::atoi(value);
    } else if (arg == "--program") {
      if (std::strcmp(value, "one") != 0 && std::strcmp(value, "short") != 0) return Usage();
      options.oneProgram = std::strcmp(value, "one") == 0;
    } else {
      return Usage();
    }
  }
  if (options.frames <= 0) return Usage();
  const bool headless = options.width == 0;
  tMainThread = true;
  {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder before anything is counted
  }

  // Set up as the game sets itself up (app/main.cpp, app/WindowedRun.cpp), with a preference
  // store of its own that is never written.
  std::unique_ptr<kw::Window> window;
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
  const std::filesystem::path prefsFile =
      std::filesystem::temp_directory_path() / ("kw-frame-probe-" + std::to_string(::getpid()) + ".json");
  kw::Prefs prefs(prefsFile);
  auto planned = kw::PlanAutomation({.scene = options.scene, .headless = headless});
  if (!planned.ok()) return 1;
  const float frameTime = planned.plan->frameTime;
  auto world = std::make_unique<kw::World>(kw::WorldConfig{
      .registry = &registry, .resourceRoots = {KW_ASSETS_DIR, KW_GENERATED_DIR}, .seed = 0, .prefs = &prefs});
  kw::Automation& automation =
      kw::Automation::Install(*world, std::move(*planned.plan), GameStateDumpHooks());
  kw::AddEngineSystems(*world);
  kw::RenderSystem* renderer = nullptr;
  if (headless) {
    kw::AudioSystem::Of(*world).SetMuted(true);
    kw::UiSystem::Of(*world).SetScreenSize(kw::Vec2(1280, 720));
  } else {
    kw::UiSystem::Of(*world).SetScreenSize(kw::ScreenSizeOf(*window));
    world->AddSystem<kw::DebugDraw>();
    renderer = &world->AddSystem<kw::RenderSystem>(*world);
    if (!renderer->ok()) return 1;
    renderer->SetOneProgram(options.oneProgram);
    renderer->AddScreenPass([](kw::World& w, kw::DrawList& out, kw::Vec2 screen, kw::SpriteLibrary& sprites,
                               kw::GlyphAtlas* atlas) {
      kw::CollectInterface(w, out, screen, sprites, kw::Font::Default(), atlas);
    });
    world->AddSystem<kw::WindowSystem>(
        *world, *window, *renderer,
        kw::WindowInputFeed{
            .key = [&automation](kw::Key key, bool down) { automation.FeedKey(key, down); },
            .pointer = [&automation](int id, kw::Vec2 at,
                                     kw::PointerPhase phase) { automation.FeedPointer(id, at, phase); }});
  }
  if (!world->LoadScene(options.scene)) return 1;

  const double dt = kw::DecimalSeconds(frameTime);
  auto frame = [&] {
    world->Frame(dt);
    if (renderer && renderer->drewLastFrame()) window->SwapBuffers();
  };
  for (long i = 0; i < options.warmup; ++i) frame();

  const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  gCounting = true;
  for (long i = 0; i < options.frames; ++i) frame();
  gCounting = false;
  const double seconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
  const double processSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
  // As many frames again, their allocations traced to who made them.
  gTracing = true;
  gCounting = true;
  for (long i = 0; i < options.frames; ++i) frame();
  gCounting = false;
  gTracing = false;

  const int drawCalls = renderer ? renderer->stats().drawCalls : 0;
  world.reset();
  std::error_code ignored;
  std::filesystem::remove(prefsFile, ignored);

  // Name the allocations' makers: the program's own file is where its own functions lie.
  Dl_info mainInfo{};
  const std::string self =
      dladdr(reinterpret_cast<void*>(&Usage), &mainInfo) && mainInfo.dli_fname ? mainInfo.dli_fname : "";
  std::map<std::string, long> byOwner;
  long ours = 0;
  int printed = 0;
  const int traced = std::min(gTraced.load(), kMaxTraces);
  for (int i = 0; i < traced; ++i) {
    const std::string owner = Owner(gTraces[i], self);
    const bool main = gTraces[i].mainThread;
    ++byOwner[(main ? "main thread: " : "other threads: ") + owner];
    if (main && owner == "ours") {
      ++ours;
      if (printed < gTracePrint) {
        std::printf("allocation %d:\n", printed++);
        std::fflush(stdout);
        backtrace_symbols_fd(gTraces[i].frames, gTraces[i].depth, STDOUT_FILENO);
      }
    }
  }

  const auto frames = static_cast<double>(options.frames);
  std::printf("frames %ld\n", options.frames);
  std::printf("us_per_frame %.2f\n", seconds / frames * 1e6);
  std::printf("process_us_per_frame %.2f\n", processSeconds / frames * 1e6);
  if (!headless) std::printf("draw_calls %d\n", drawCalls);
  if (traced < gTraced.load()) std::printf("traces_dropped %d\n", gTraced.load() - traced);
  std::printf("allocations_per_frame %.2f\n", static_cast<double>(ours) / frames);
  std::printf("all_allocations_per_frame %.2f\n", static_cast<double>(gAllocations.load()) / frames / 2);
  for (const auto& [owner, count] : byOwner)
    std::printf("allocations_by %.2f %s\n", static_cast<double>(count) / frames, owner.c_str());
  return 0;
}
