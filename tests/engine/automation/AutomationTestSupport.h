#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/automation/Automation.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace kwtest {

// Walks with the movement keys, counts presses of Space (each adds a random amount to
// `jitter`) and remembers when the last one came and where the last pointer went down.
class Walker : public kw::Behaviour {
 public:
  float speed = 1;
  int presses = 0;
  int lastPressFrame = 0;
  float jitter = 0;
  kw::Vec2 lastPointer{0};

  static void Reflect(kw::TypeBuilder<Walker>& t) {
    t.Field("speed", &Walker::speed)
        .Field("presses", &Walker::presses)
        .Field("lastPressFrame", &Walker::lastPressFrame)
        .Field("jitter", &Walker::jitter)
        .Field("lastPointer", &Walker::lastPointer);
  }

  void Update() override {
    const auto& input = kw::InputSystem::Of(world());
    const kw::Vec3 axis(input.GetAxisRaw("Horizontal"), input.GetAxisRaw("Vertical"), 0);
    transform().Translate(axis * speed * world().time().deltaTime);
    if (input.GetKeyDown(kw::Key::Space)) {
      ++presses;
      lastPressFrame = static_cast<int>(world().time().frameCount);
      jitter += world().random().Float(0, 1);
    }
    for (const kw::Pointer& p : input.pointers())
      if (p.phase == kw::PointerPhase::Down) lastPointer = p.position;
  }
};

// A file in the temporary folder, named after the running test, removed at the end.
class TempFile {
 public:
  explicit TempFile(const std::string& suffix) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    path_ = std::filesystem::temp_directory_path() /
            ("kw-" + std::to_string(::getpid()) + "-" + name + "-" + suffix);
  }
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  std::string endDump;
  std::vector<std::string> errors;
  std::uint64_t frames = 0;
};

// Runs the fixture scene headless the way the command line does: plan, world with the
// plan's seed, install, load the plan's scene, frames until quit or `seconds`, finish, dump.
// `beforeFrame` plays a window backend: it may feed the automation between frames.
// `realFrameTime`, when given, stands for a window's uneven frames.
inline RunResult RunHeadless(const kw::AutomationOptions& options, double seconds,
                             const std::function<void(kw::Automation&, kw::World&)>& beforeFrame = {},
                             const std::function<float(std::uint64_t frame)>& realFrameTime = {}) {
  kw::AutomationPlanResult planned = kw::PlanAutomation(options);
  EXPECT_TRUE(planned.ok()) << planned.error;
  if (!planned.ok()) return {};
  const int scene = planned.plan->scene;
  const float frameTime = planned.plan->frameTime;

  kw::ComponentRegistry registry;
  registry.Add<Walker>("Walker");
  kw::World world({.registry = &registry,
                   .resourceRoots = {KW_FIXTURES_DIR "/automation"},
                   .seed = planned.plan->seed,
                   .prefs = nullptr});
  kw::Automation& automation = kw::Automation::Install(world, std::move(*planned.plan));
  EXPECT_TRUE(world.LoadScene(scene));
  while (!world.quitRequested()) {
    const float dt =
        automation.NextFrameTime(realFrameTime ? realFrameTime(world.time().frameCount + 1) : frameTime);
    if (world.time().time + dt * 0.5 > seconds) break;
    if (beforeFrame) beforeFrame(automation, world);
    world.Frame(dt);
  }
  automation.Finish();
  return {kw::DumpStateText(world), automation.errors(), world.time().frameCount};
}

}  // namespace kwtest
