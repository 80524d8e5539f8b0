#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/automation/BugReport.h"
#include "engine/automation/Recording.h"
#include "engine/automation/Script.h"
#include "engine/automation/StateDump.h"
#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/PadButton.h"
#include "engine/input/Pointer.h"
#include "engine/scene/System.h"

namespace kw {

class World;

// What the command line asks of a run.
struct AutomationOptions {
  std::optional<std::filesystem::path> script, record, replay;
  std::uint64_t seed = 0;
  int scene = 0;
  float frameTime = 1.0f / 60.0f;
  bool headless = true;
};

// Everything read and checked before anything runs. A replay brings its own seed, scene and
// frame time; the run must use the ones here, not the command line's.
struct AutomationPlan {
  std::optional<Script> script;
  std::optional<Recording> replay;
  std::unique_ptr<RecordingWriter> recorder;  // open, header written
  std::uint64_t seed = 0;
  int scene = 0;
  float frameTime = 1.0f / 60.0f;
  bool headless = true;
};

struct AutomationPlanResult {
  std::optional<AutomationPlan> plan;
  std::string error;  // a bad script ("FILE:LINE: message"), recording or option
  bool ok() const { return plan.has_value(); }
};

// Reads the script and the recording and opens the recording to write. An error means exit
// code 2 with nothing run.
AutomationPlanResult PlanAutomation(const AutomationOptions& options);

// Runs a script, plays back a recording and records input. A script command at time T runs
// at the start of the first frame whose game time (the frame's clock already advanced) is at
// least T - 0.0001 s, before any behaviour sees that frame's input; commands due in the same
// frame run in script order. Each frame starts with the release of last frame's taps, then
// the replayed events of the frame, then the script's commands.
//
// All input that goes through FeedKey, FeedPadButton, FeedPadStick, FeedPointer, HoldJoystick
// and MoveObject is recorded with the frame it takes effect in; keys and pad buttons with the
// actions they drove, which a replay feeds whatever the controls are then. Scripts and replays feed through them; a window backend
// that feeds InputSystem directly is not recorded: to record a windowed run, the backend
// feeds Automation (which passes everything on to InputSystem).
class Automation final : public System {
 public:
  // Adds the automation and then the InputSystem to a world that has no InputSystem yet
  // (throws std::logic_error otherwise): its feeding has to come before the input advances.
  // Call it before the first scene loads.
  static Automation& Install(World& world, AutomationPlan plan, StateDumpHooks hooks = {});

  Automation(World& world, AutomationPlan plan, StateDumpHooks hooks);
  ~Automation() override;

  // --- feeding (passed on to InputSystem, recorded) ---
  void FeedKey(Key key, bool down);
  void FeedPadButton(PadButton button, bool down);
  // The gamepad's left stick, x to the right and y up, each -1 to 1.
  void FeedPadStick(Vec2 stick);
  void FeedPointer(int id, Vec2 screenPosition, PointerPhase phase);
  // The on-screen joystick at `value`; (0, 0) lets go. False when there is no joystick.
  bool HoldJoystick(Vec2 value);
  // Puts an active object (name or path) at world (x, y), its z kept. False when not found.
  bool MoveObject(std::string_view target, Vec2 position);

  // The real time the next frame should advance by: the recorded one in a replay, else
  // `fallback`.
  float NextFrameTime(float fallback) const;

  // True while the script still has a screenshot command to run.
  bool screenshotAhead() const;

  // Writes the state dump now (the run's end dump); a failure counts as a run failure.
  bool WriteDump(const std::filesystem::path& file);
  // Ends the recording with the last frame. Call once, after the last frame.
  void Finish();

  // A bug report of this moment, written at the end of this frame (BugReport.h): the play so
  // far (every input fed through the automation since the start, whether or not this run
  // records), the state dump and the last log lines, in a folder named by the date and time
  // under `folder`; the browser downloads it as one file instead. With a window, a screenshot
  // of the next drawn frame joins the folder. `done` hears where it went (or what failed).
  // Refused (false) while replaying: the report being replayed made one already.
  bool RequestBugReport(std::filesystem::path folder, std::function<void(const BugReportWritten&)> done);

  // Something went wrong while running (an element that does not exist, a dump that could
  // not be written): each one logged as an error; the run's exit code is 1.
  bool failed() const { return !errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  const StateDumpHooks& hooks() const { return hooks_; }

  void BeginFrame(World& world) override;
  void EndFrame(World& world) override;

  // Script fingers get ids from here up, clear of the mouse (-1) and real touches.
  static constexpr int kFirstScriptPointerId = 100;

 private:
  struct HeldPointer {
    std::string target, path;
    int id;
    Vec2 position;
  };
  struct PendingUp {
    std::uint64_t frame;
    int id;
    Vec2 position;
  };

  std::uint64_t EffectFrame() const;
  void Record(InputEvent event);
  void Replay(const InputEvent& event);
  void ReplayControl(const InputEvent& event);
  void Run(const ScriptCommand& command);
  void PressElement(const ScriptCommand& command, bool tap);
  void ReleaseElement(const ScriptCommand& command);
  void Fail(std::string message);
  void Fail(const ScriptCommand& command, const std::string& message);

  World* world_;
  AutomationPlan plan_;
  StateDumpHooks hooks_;
  std::size_t nextCommand_ = 0, nextReplay_ = 0;
  bool dispatching_ = false, finished_ = false;
  int nextPointerId_ = kFirstScriptPointerId;
  std::vector<HeldPointer> held_;
  std::vector<PendingUp> pendingUps_;
  std::vector<const ScriptCommand*> pendingDumps_;
  std::vector<std::string> errors_;
  std::vector<InputEvent> played_;  // everything recorded, for a bug report
  struct PendingReport {
    std::filesystem::path folder;
    std::function<void(const BugReportWritten&)> done;
  };
  std::optional<PendingReport> pendingReport_;
  void WriteBugReport();
};

}  // namespace kw
