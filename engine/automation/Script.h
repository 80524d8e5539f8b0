#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/PadButton.h"

namespace kw {

// One line of a run script, e.g. `at 1.5 key down D`.
struct ScriptCommand {
  enum class Kind { Key, Pad, PadStick, Tap, Press, Release, Joystick, Move, Dump, Screenshot, Quit };

  double time = 0;  // seconds of game time
  int line = 0;     // 1-based line in the script file
  Kind kind = Kind::Quit;
  Key key = Key::A;                  // Key
  PadButton button = PadButton::A;   // Pad
  bool down = false;                 // Key, Pad
  std::string target;          // Tap, Press, Release, Move: an object name or path
  Vec2 value{0};               // Joystick: the hold; PadStick: the stick; Move: world (x, y)
  std::filesystem::path file;  // Dump, Screenshot
};

// A parsed script: its commands in the order they run (by time, ties in file order).
struct Script {
  std::string fileName;  // as errors name it
  std::vector<ScriptCommand> commands;
};

struct ScriptParseResult {
  std::optional<Script> script;
  std::string error;  // "FILE:LINE: message" when the script is bad
  bool ok() const { return script.has_value(); }
};

// Reads every line and checks it completely; nothing is run. `fileName` is used in errors.
ScriptParseResult ParseScript(std::string_view text, std::string fileName);
ScriptParseResult ParseScriptFile(const std::filesystem::path& file);

// The command as a script writes it, for messages: "tap PickUpButton".
std::string DescribeCommand(const ScriptCommand& command);

}  // namespace kw
