/*
 * Feeds scripted, replayed and live input into a world and keeps a log of it for recordings and
 * bug reports. PlanAutomation checks the options and reads the files before anything runs; Install
 * then adds the automation ahead of the InputSystem, so what BeginFrame feeds still counts in the
 * same frame. Scripts, replays and outside callers share the feeding methods, and Record stamps
 * each input with the frame it takes effect in. Dumps and bug reports asked for during a frame
 * wait for its end. Failures while running are logged and gathered in errors_ instead of thrown,
 * so the run goes on.
 */
#include "engine/automation/Automation.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "engine/automation/internal/UiDriver.h"
#include "engine/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebDownload.h"
#endif
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace kw {

namespace {

// Absorbs the rounding of frame times that binary cannot hold exactly (1/60 s).
constexpr double kTimeTolerance = 1e-4;

using Kind = ScriptCommand::Kind;

// Compares resolved paths, so that "a/../x" and "x" count as one file. weakly_canonical also
// accepts a path that does not exist yet, as a file about to be recorded may not.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

}  // namespace

AutomationPlanResult PlanAutomation(const AutomationOptions& options) {
  auto failure = [](std::string error) {
    return AutomationPlanResult{.plan = std::nullopt, .error = std::move(error)};
  };
  if (options.script && options.replay)
    return failure("--script and --replay cannot be used together (a replay plays the recorded input)");
  if (options.record && options.replay && SameFile(*options.record, *options.replay))
    return failure("--record and --replay name the same file");

  AutomationPlan plan;
  plan.seed = options.seed;
  plan.scene = options.scene;
  plan.frameTime = options.frameTime;
  plan.headless = options.headless;
  if (options.script) {
    ScriptParseResult parsed = ParseScriptFile(*options.script);
    if (!parsed.ok()) return failure(parsed.error);
    plan.script = std::move(parsed.script);
  }
  // The replay's values replace those of the options, since recorded input only fits the seed,
  // scene and frame time it was made with.
  if (options.replay) {
    RecordingLoadResult loaded = LoadRecording(*options.replay);
    if (!loaded.ok()) return failure(loaded.error);
    plan.replay = std::move(loaded.recording);
    plan.seed = plan.replay->seed;
    plan.scene = plan.replay->scene;
    plan.frameTime = plan.replay->frameTime;
  }
  // Comes last so that the header gets the seed, scene and frame time the run will use, a replay's
  // included. A bad script or replay has also returned by now, before the file to record is
  // opened.
  if (options.record) {
    plan.recorder = std::make_unique<RecordingWriter>();
    std::string error;
    if (!plan.recorder->Open(*options.record, plan.seed, plan.scene, plan.frameTime, &error))
      return failure(error);
  }
  return {.plan = std::move(plan), .error = {}};
}

Automation& Automation::Install(World& world, AutomationPlan plan, StateDumpHooks hooks) {
  if (world.GetSystem<InputSystem>())
    throw std::logic_error(
        "Automation::Install: the world already has an InputSystem; install the automation first");
  // The order of these two additions matters: the automation's BeginFrame has to feed input before
  // the InputSystem advances to the frame.
  Automation& automation = world.AddSystem<Automation>(world, std::move(plan), std::move(hooks));
  InputSystem::Of(world);
  return automation;
}

Automation::Automation(World& world, AutomationPlan plan, StateDumpHooks hooks)
    : world_(&world), plan_(std::move(plan)), hooks_(std::move(hooks)) {}

Automation::~Automation() = default;

// --- feeding ---

std::uint64_t Automation::EffectFrame() const {
  // The frame in which input fed now will be seen. With frameCount at 12, input fed before the
  // InputSystem has reached frame 12 belongs to 12; once it has, the input belongs to 13. During
  // BeginFrame's dispatch the answer is the current frame without asking.
  const std::uint64_t frame = world_->time().frameCount;
  if (dispatching_) return frame;
  // Fed after this frame's input was applied (or between frames): seen in the next frame.
  return InputSystem::Of(*world_).frame() == frame ? frame + 1 : frame;
}

// Sets the frame itself, so callers leave it out and a replayed event gets the frame of this run.
// played_ is filled with or without a recorder, because a bug report needs the whole play from the
// start.
void Automation::Record(InputEvent event) {
  event.frame = EffectFrame();
  if (plan_.recorder) plan_.recorder->Write(event);
  played_.push_back(std::move(event));
}

void Automation::FeedKey(Key key, bool down) {
  // Fed before it is recorded, unlike the stick and the pointer: the InputSystem's answer names
  // the actions the key drove, and those go into the event.
  std::vector<std::string> actions = InputSystem::Of(*world_).FeedKey(key, down);
  Record({.kind = InputEvent::Kind::Key, .key = key, .down = down, .actions = std::move(actions)});
}

void Automation::FeedPadButton(PadButton button, bool down) {
  std::vector<std::string> actions = InputSystem::Of(*world_).FeedPadButton(button, down);
  Record({.kind = InputEvent::Kind::PadButton, .button = button, .down = down, .actions = std::move(actions)});
}

void Automation::FeedPadStick(Vec2 stick) {
  Record({.kind = InputEvent::Kind::PadStick, .value = stick});
  InputSystem::Of(*world_).FeedGamepadStick(stick);
}

void Automation::FeedPointer(int id, Vec2 screenPosition, PointerPhase phase) {
  Record({.kind = InputEvent::Kind::Pointer, .pointerId = id, .phase = phase, .value = screenPosition});
  InputSystem::Of(*world_).FeedPointer(id, screenPosition, phase);
}

bool Automation::HoldJoystick(Vec2 value) {
  // The kw:: picks the free function; without it this method would call itself. A hold that finds
  // no joystick is not recorded, so it cannot come up as a failure in a replay.
  if (!kw::HoldJoystick(*world_, value)) return false;
  Record({.kind = InputEvent::Kind::Joystick, .value = value});
  return true;
}

bool Automation::MoveObject(std::string_view target, Vec2 position) {
  SceneObject* object = world_->Find(target);
  if (!object) return false;
  Transform& transform = object->transform();
  transform.SetPosition(Vec3(position, transform.position().z));
  // Keeps the target's text, not the object, so a replay looks it up again in its own world.
  Record({.kind = InputEvent::Kind::Move, .value = position, .target = std::string(target)});
  return true;
}

// Asked before the clock advances, hence the + 1: at frameCount 41 it looks for the time of frame
// 42. It searches on from nextReplay_ without moving it, since BeginFrame still has to play those
// events, and stops at the first later frame, which relies on the events being in frame order. A
// frame with no time of its own uses the recording's frame time.
float Automation::NextFrameTime(float fallback) const {
  if (!plan_.replay) return fallback;
  const std::uint64_t next = world_->time().frameCount + 1;
  for (std::size_t i = nextReplay_; i < plan_.replay->events.size(); ++i) {
    const InputEvent& e = plan_.replay->events[i];
    if (e.frame > next) break;
    if (e.frame == next && e.kind == InputEvent::Kind::FrameTime) return e.frameTime;
  }
  return plan_.replay->frameTime;
}

bool Automation::screenshotAhead() const {
  if (!plan_.script) return false;
  const auto& commands = plan_.script->commands;
  // nextCommand_ moves on only after its command has run, so a screenshot command still counts
  // while it is being carried out.
  return std::any_of(commands.begin() + static_cast<std::ptrdiff_t>(nextCommand_), commands.end(),
                     [](const ScriptCommand& c) { return c.kind == Kind::Screenshot; });
}

// --- the frame ---

void Automation::BeginFrame(World& world) {
  const std::uint64_t frame = world.time().frameCount;
  // Only frames that differ from the planned time are noted; for the rest NextFrameTime falls back
  // on the recording's frame time. The comparison is exact, so even a tiny difference is played
  // back.
  if (world.time().unscaledDeltaTime != plan_.frameTime) {
    const InputEvent real{.frame = frame, .kind = InputEvent::Kind::FrameTime, .frameTime = world.time().unscaledDeltaTime};
    if (plan_.recorder) plan_.recorder->Write(real);
    played_.push_back(real);
  }

  // Tells EffectFrame that what is fed from here to the end of the dispatch belongs to this frame.
  dispatching_ = true;
  // Due releases are moved out first and fed afterwards, so pendingUps_ is not in the middle of an
  // erase while input is being fed.
  std::vector<PendingUp> ups;
  std::erase_if(pendingUps_, [&](const PendingUp& up) {
    if (up.frame > frame) return false;
    ups.push_back(up);
    return true;
  });
  for (const PendingUp& up : ups) FeedPointer(up.id, up.position, PointerPhase::Up);

  // Takes events of earlier frames too, so one that was passed over is played late rather than
  // blocking those behind it. nextReplay_ only moves forward, so no event plays twice.
  if (plan_.replay)
    for (; nextReplay_ < plan_.replay->events.size() && plan_.replay->events[nextReplay_].frame <= frame;
         ++nextReplay_)
      Replay(plan_.replay->events[nextReplay_]);

  if (plan_.script) {
    const double now = world.time().time;
    const auto& commands = plan_.script->commands;
    // Six steps of 1/60 s may add up to slightly under 0.1; the tolerance still runs a command
    // timed at 0.1 in that frame instead of one frame late. A command that is not yet due holds
    // back those after it, which keeps script order.
    for (; nextCommand_ < commands.size() && commands[nextCommand_].time <= now + kTimeTolerance;
         ++nextCommand_)
      Run(commands[nextCommand_]);
  }
  dispatching_ = false;
}

void Automation::EndFrame(World& world) {
  if (pendingReport_) world.AfterFrame([this] { WriteBugReport(); });
  // The list is emptied as it is taken, so each dump is written once. Its pointers lead into
  // plan_.script, whose commands must therefore stay unchanged during the run.
  for (const ScriptCommand* dump : std::exchange(pendingDumps_, {})) {
    std::string error;
    if (!WriteStateDump(world, dump->file, hooks_, &error)) Fail(*dump, error);
  }
  // Stops the replay where its recording ended; a recording without a last frame does not end the
  // run here.
  if (plan_.replay && plan_.replay->lastFrame && world.time().frameCount >= *plan_.replay->lastFrame)
    world.Quit();
}

// Goes through the same methods as live input, so a replay can be recorded in turn. A target that
// is not there is reported, and the replay carries on with the next event.
void Automation::Replay(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::Key:
    case InputEvent::Kind::PadButton:
      ReplayControl(event);
      break;
    case InputEvent::Kind::PadStick:
      FeedPadStick(event.value);
      break;
    case InputEvent::Kind::Pointer:
      FeedPointer(event.pointerId, event.value, event.phase);
      break;
    case InputEvent::Kind::Joystick:
      if (!HoldJoystick(event.value))
        Fail("replay, frame " + std::to_string(event.frame) + ": joystick: there is no active joystick");
      break;
    case InputEvent::Kind::Move:
      if (!MoveObject(event.target, event.value))
        Fail("replay, frame " + std::to_string(event.frame) + ": move " + event.target +
             ": there is no active object '" + event.target + "'");
      break;
    case InputEvent::Kind::FrameTime:
      break;  // used by NextFrameTime
  }
}

// A recorded key or button drives the actions it drove then; one of an old recording, the
// actions the project's table gives it (its keys could not be chosen then).
void Automation::ReplayControl(const InputEvent& event) {
  // Calls the InputSystem directly, because this class's FeedKey and FeedPadButton would apply the
  // controls of now. Actions worked out for an event that had none are stored in the copy, so a
  // new recording of this replay carries them.
  InputSystem& input = InputSystem::Of(*world_);
  InputEvent recorded = event;
  const bool key = event.kind == InputEvent::Kind::Key;
  if (!recorded.actions)
    recorded.actions = key ? input.FeedKey(event.key, event.down, input.defaultControls())
                           : input.FeedPadButton(event.button, event.down, input.defaultControls());
  else if (key)
    input.FeedKey(event.key, event.down, *recorded.actions);
  else
    input.FeedPadButton(event.button, event.down, *recorded.actions);
  Record(std::move(recorded));
}

void Automation::Run(const ScriptCommand& command) {
  switch (command.kind) {
    case Kind::Key:
      FeedKey(command.key, command.down);
      break;
    case Kind::Pad:
      FeedPadButton(command.button, command.down);
      break;
    case Kind::PadStick:
      FeedPadStick(command.value);
      break;
    case Kind::Tap:
      PressElement(command, true);
      break;
    case Kind::Press:
      PressElement(command, false);
      break;
    case Kind::Release:
      ReleaseElement(command);
      break;
    case Kind::Joystick:
      if (!HoldJoystick(command.value)) Fail(command, "there is no active joystick");
      break;
    case Kind::Move:
      if (!MoveObject(command.target, command.value))
        Fail(command, "there is no active object '" + command.target + "'");
      break;
    case Kind::Dump:
      // Left for EndFrame, so the dump also shows what later commands of the same frame and the
      // frame itself did.
      pendingDumps_.push_back(&command);
      break;
    case Kind::Screenshot:
      // Without a renderer or a window this is a warning and not a failure, so the same script can
      // pass in a headless run.
      if (auto* render = world_->GetSystem<RenderSystem>(); render && !plan_.headless) {
        render->RequestScreenshot(command.file);
      } else {
        Log::Warning(plan_.script->fileName + ":" + std::to_string(command.line) + ": " +
                     DescribeCommand(command) + ": ignored, this run draws nothing (headless)");
      }
      break;
    case Kind::Quit:
      world_->Quit();
      break;
  }
}

// Presses the centre the element has now. Each press takes a new pointer id, 100 and then 101, so
// several elements can be held at once. Nothing is fed when the element is missing or outside an
// active canvas.
void Automation::PressElement(const ScriptCommand& command, bool tap) {
  SceneObject* element = world_->Find(command.target);
  if (!element) return Fail(command, "there is no active object '" + command.target + "'");
  const std::optional<Vec2> centre = ElementCentre(*world_, *element);
  if (!centre) return Fail(command, "'" + command.target + "' is not an element of an active canvas");
  const int id = nextPointerId_++;
  FeedPointer(id, *centre, PointerPhase::Down);
  if (tap) {
    // A tap in frame 10 is released at the start of frame 11, which leaves the element pressed for
    // one frame.
    pendingUps_.push_back({world_->time().frameCount + 1, id, *centre});
  } else {
    held_.push_back({command.target, element->transform().PathFromRoot(), id, *centre});
  }
}

// Matches the text used for the press or, failing that, the object's path, so an element pressed
// by name can be released by path. The text match also works once the object can no longer be
// found. The pointer goes up where it went down, even if the element has moved since.
void Automation::ReleaseElement(const ScriptCommand& command) {
  const SceneObject* element = world_->Find(command.target);
  const std::string path = element ? element->transform().PathFromRoot() : std::string();
  const auto held = std::find_if(held_.begin(), held_.end(), [&](const HeldPointer& h) {
    return h.target == command.target || (!path.empty() && h.path == path);
  });
  if (held == held_.end()) return Fail(command, "'" + command.target + "' is not pressed");
  FeedPointer(held->id, held->position, PointerPhase::Up);
  held_.erase(held);
}

// --- bug reports ---

bool Automation::RequestBugReport(std::filesystem::path folder, std::function<void(const BugReportWritten&)> done) {
  if (plan_.replay) {
    Log::Info("bug report: not written while replaying one");
    return false;
  }
  // The first request of a frame stands: its folder and callback are the ones used.
  if (pendingReport_) return true;  // one report a frame
  pendingReport_ = PendingReport{std::move(folder), std::move(done)};
  return true;
}

void Automation::WriteBugReport() {
  // Taken out and cleared before anything else, so the callback at the end may ask for another
  // report.
  const PendingReport request = std::move(*pendingReport_);
  pendingReport_.reset();
  const std::uint64_t frame = world_->time().frameCount;
  BugReport report;
  report.play = {.seed = plan_.seed, .scene = plan_.scene, .frameTime = plan_.frameTime, .events = {}, .lastFrame = frame};
  // Input fed late in this frame is stamped with the next one. In a report of frame 300 an event
  // of 301 is left out, since the replay ends at 300.
  for (const InputEvent& e : played_)
    if (e.frame <= frame) report.play.events.push_back(e);
  report.stateDump = DumpStateText(*world_, hooks_);
  report.log = Log::RecentLines();
  const auto now = std::chrono::system_clock::now();
  BugReportWritten written;
#ifdef __EMSCRIPTEN__
  // The browser build has no folder to name, so the callback gets the name of the downloaded file
  // in this field.
  written.folder = "kindlewood-bug-report-" + BugReportName(now) + ".json";
  web::Download(written.folder.string(), BugReportDocument(report, now));
#else
  written = kw::WriteBugReport(report, request.folder, now);
  if (written.ok()) {
    // Asked for only once the report's folder has its final name, as the picture is saved into it.
    if (auto* render = world_->GetSystem<RenderSystem>(); render && !plan_.headless)
      render->RequestScreenshot(written.folder / "screenshot.png");
    Log::Info("bug report: written to " + written.folder.string() + " (--replay " +
              (written.folder / "play.jsonl").string() + " plays it back)");
  } else {
    Log::Error("bug report: " + written.error);
  }
#endif
  if (request.done) request.done(written);
}

// --- results ---

bool Automation::WriteDump(const std::filesystem::path& file) {
  std::string error;
  if (WriteStateDump(*world_, file, hooks_, &error)) return true;
  Fail(error);
  return false;
}

void Automation::Finish() {
  // Keeps a second call from ending the recording again.
  if (finished_) return;
  finished_ = true;
  if (!plan_.recorder) return;
  if (auto error = plan_.recorder->End(world_->time().frameCount)) Fail(*error);
}

void Automation::Fail(std::string message) {
  // Logged first, because the next line moves the message away.
  Log::Error(message);
  errors_.push_back(std::move(message));
}

// Puts the script's file and line in front, as in "FILE:12: ", then the command and the message.
// It reads plan_.script, so it serves only commands that came from the script.
void Automation::Fail(const ScriptCommand& command, const std::string& message) {
  Fail(plan_.script->fileName + ":" + std::to_string(command.line) + ": " + DescribeCommand(command) + ": " +
       message);
}

}  // namespace kw
