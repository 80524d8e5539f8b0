#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/PadButton.h"
#include "engine/input/Pointer.h"

namespace kw {

// Frame times a run takes (the command line, a recording's header), in seconds: at most
// ten thousand frames a second, at most one second a frame.
inline constexpr float kMinFrameTime = 1e-4f;
inline constexpr float kMaxFrameTime = 1.0f;
inline bool IsSaneFrameTime(float seconds) { return seconds >= kMinFrameTime && seconds <= kMaxFrameTime; }

// One thing fed into a run, and the frame it took effect in.
struct InputEvent {
  enum class Kind {
    Key,        // key, down, actions
    PadButton,  // button, down, actions
    PadStick,   // value = the gamepad's left stick
    Pointer,    // pointerId, phase (Down, Move or Up), value = screen position in pixels
    Joystick,   // value = the hold; (0, 0) lets go
    Move,       // target = object name or path, value = world (x, y)
    FrameTime,  // frameTime = the real time of this frame, when it differs from the run's
  };

  std::uint64_t frame = 0;
  Kind kind = Kind::Key;
  Key key = Key::A;
  PadButton button = PadButton::A;
  bool down = false;
  // The actions the key or button drove when it was recorded. Nothing (no "actions" in its
  // line, as in every line of a recording made before keys could be chosen): the actions the
  // project's table gives it.
  std::optional<std::vector<std::string>> actions;
  int pointerId = 0;
  PointerPhase phase = PointerPhase::Down;
  Vec2 value{0};
  std::string target;
  float frameTime = 0;

  bool operator==(const InputEvent&) const = default;
};

// What a replay needs: the run's seed, scene and frame time, its input in order, and the
// last frame it ran (nothing when the recording was cut short).
struct Recording {
  std::uint64_t seed = 0;
  int scene = 0;
  float frameTime = 1.0f / 60.0f;
  std::vector<InputEvent> events;
  std::optional<std::uint64_t> lastFrame;
};

struct RecordingLoadResult {
  std::optional<Recording> recording;
  std::string error;  // "FILE:LINE: message"
  bool ok() const { return recording.has_value(); }
};

// The file is JSON lines: a header {"recording": 2, "seed", "scene", "frameTime"}, then one
// event per line, then {"frame": N, "end": true} once the run is over. Version 1 (whose key
// lines carry no actions) is read too.
RecordingLoadResult LoadRecording(const std::filesystem::path& file);

// The recording as its file holds it (JSON lines, the current version, the end line when
// `lastFrame` is set).
std::string RecordingText(const Recording& recording);

// Writes a recording line by line, flushed as it goes, so a run that dies still leaves its
// input up to that point.
class RecordingWriter {
 public:
  // False (with `error` set) when the file cannot be written.
  bool Open(const std::filesystem::path& file, std::uint64_t seed, int scene, float frameTime,
            std::string* error);
  bool isOpen() const { return out_.is_open(); }
  float frameTime() const { return frameTime_; }
  void Write(const InputEvent& event);
  // Writes the end line and closes the file; what went wrong when any write failed.
  std::optional<std::string> End(std::uint64_t lastFrame);

 private:
  std::ofstream out_;
  std::filesystem::path file_;
  float frameTime_ = 0;
};

}  // namespace kw
