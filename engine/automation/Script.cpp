/*
 * Parses run scripts, in which each line gives a time and a command, into a list sorted by time,
 * and turns commands back into short text for messages. ParseScriptFile loads the text and hands
 * it to ParseScript, which cuts it into lines, drops comments and blanks and gives each remaining
 * line to ParseLine. There a LineReader hands out words from left to right while the switch fills
 * in the fields the command needs. A helper that meets bad input throws LineError, and ParseScript
 * stops at the first one and returns its message with file and line number in place of a script.
 */
#include "engine/automation/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "engine/core/FileRead.h"

namespace kw {

namespace {

using Kind = ScriptCommand::Kind;

// Maps a command's word to its kind. PadStick has no entry, because it is reached through "pad"
// and set in ParseLine.
struct CommandName {
  std::string_view name;
  Kind kind;
};
// A new command needs an entry here, a case in ParseLine and in DescribeCommand, and its name in
// ParseLine's "unknown command" message, which lists them by hand.
constexpr CommandName kCommands[] = {
    {"key", Kind::Key},           {"pad", Kind::Pad},           {"tap", Kind::Tap},
    {"press", Kind::Press},       {"release", Kind::Release},
    {"joystick", Kind::Joystick}, {"move", Kind::Move},
    {"dump", Kind::Dump},         {"screenshot", Kind::Screenshot},
    {"quit", Kind::Quit},
};

// Stream output drops trailing zeros, so a message says 1.5 where std::to_string would give
// 1.500000.
std::string FormatNumber(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The newline is left out because ParseScript has already cut the text at it. The carriage return
// is in, so lines ending in "\r\n" read the same as others.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the same characters without copying, so the text behind it must outlive the
// result.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<double> ParseNumber(std::string_view text) {
  // std::from_chars takes a minus sign but not a plus, so a leading plus is removed first.
  if (text.starts_with('+')) text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole word, so "1.5s" is refused. from_chars also reads "inf" and
  // "nan", which the last test turns away.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Thrown inside the parser for the current line; becomes "FILE:LINE: message".
struct LineError {
  std::string message;
};

// Reads the words of one line from left to right; the rest of the line can be taken whole
// (object names may contain spaces: "Bush (2)").
class LineReader {
 public:
  // rest_ is kept trimmed at both ends from here on, so it starts with a word or is empty, and
  // Word can test for the end with empty() alone.
  explicit LineReader(std::string_view line) : rest_(Trim(line)) {}

  // With "1.5 key down D" left, returns "1.5" and leaves "key down D". Gives nothing at the end of
  // the line, for callers such as End to which that is no error.
  std::optional<std::string_view> Word() {
    if (rest_.empty()) return std::nullopt;
    std::size_t end = 0;
    while (end < rest_.size() && !IsSpace(rest_[end])) ++end;
    const std::string_view word = rest_.substr(0, end);
    rest_ = Trim(rest_.substr(end));
    return word;
  }
  std::string_view Word(const std::string& missing) {
    if (auto word = Word()) return *word;
    throw LineError{missing};
  }
  double Number(const std::string& what) {
    const std::string_view word = Word("missing " + what);
    if (auto value = ParseNumber(word)) return *value;
    throw LineError{"'" + std::string(word) + "' is not a number (" + what + ")"};
  }
  std::string_view Rest(const std::string& missing) {
    if (rest_.empty()) throw LineError{missing};
    // Empties rest_ while handing it out, so the line counts as fully read and the caller needs no
    // End.
    return std::exchange(rest_, std::string_view());
  }
  // Called after the last word of commands with a fixed form, so a stray word is an error and is
  // not silently dropped.
  void End(std::string_view command) {
    if (auto extra = Word())
      throw LineError{"unexpected '" + std::string(*extra) + "' after the " + std::string(command) +
                      " command"};
  }

 private:
  std::string_view rest_;
};

// Each call takes one word, so x has to be read before y, in statements of their own. `what` names
// the command in the messages.
double JoystickAxis(LineReader& reader, const char* axis, const char* what = "joystick") {
  const double value = reader.Number(std::string("the ") + what + "'s " + axis);
  if (value < -1 || value > 1)
    throw LineError{std::string(what) + ": " + axis + " must be between -1 and 1, found " + FormatNumber(value)};
  return value;
}

// "OBJECT X Y": the last two words are the position, everything before them the object.
void ReadMove(std::string_view rest, ScriptCommand& command) {
  // Filled from the back of the line, so words[0] is Y and words[1] is X. For "Bush (2) 3 -4.5"
  // the loop takes "-4.5", then "3", and leaves "Bush (2)" as the object.
  std::vector<std::string_view> words;
  std::string_view tail = rest;
  for (int i = 0; i < 2 && !tail.empty(); ++i) {
    const std::size_t split = tail.find_last_of(" \t");
    words.push_back(split == std::string_view::npos ? tail : tail.substr(split + 1));
    tail = split == std::string_view::npos ? std::string_view() : Trim(tail.substr(0, split));
  }
  // Tells "move 3 4", where the object is missing, from other short forms such as "move Bush 3",
  // which get the general message below. The size is tested first because a single word leaves no
  // words[1].
  if (words.size() == 2 && tail.empty() && ParseNumber(words[0]) && ParseNumber(words[1]))
    throw LineError{"move: missing the object (a name or path) before X Y"};
  if (tail.empty())
    throw LineError{"move: expected 'move OBJECT X Y' (an object name or path and a world position)"};
  // Both words exist here: the tail can only be non-empty if each of the two rounds found a space
  // to split at.
  const auto x = ParseNumber(words[1]), y = ParseNumber(words[0]);
  if (!x) throw LineError{"'" + std::string(words[1]) + "' is not a number (move: x)"};
  if (!y) throw LineError{"'" + std::string(words[0]) + "' is not a number (move: y)"};
  constexpr double kFar = 1e9;  // world positions a float still holds to the unit
  if (std::fabs(*x) > kFar || std::fabs(*y) > kFar)
    throw LineError{"move: the position is farther than 1e9 units from the origin"};
  command.target = std::string(tail);
  command.value = Vec2(static_cast<float>(*x), static_cast<float>(*y));
}

// Expects a line already freed of its comment. "at 1.5 key down D" gives time 1.5, kind Key, down
// true and the key for "D"; the line number is left to ParseScript.
ScriptCommand ParseLine(std::string_view line) {
  LineReader reader(line);
  ScriptCommand command;
  const std::string_view at = reader.Word("empty line");
  if (at != "at") throw LineError{"expected 'at TIME COMMAND', found '" + std::string(at) + "'"};
  command.time = reader.Number("the time in seconds after 'at'");
  if (command.time < 0) throw LineError{"the time must not be negative, found " + FormatNumber(command.time)};

  const std::string_view name = reader.Word("missing the command after the time");
  // The names must match exactly, so "Tap" is unknown.
  const auto known = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [&](const CommandName& c) { return c.name == name; });
  if (known == std::end(kCommands))
    throw LineError{"unknown command '" + std::string(name) +
                    "' (expected key, pad, tap, press, release, joystick, move, dump, screenshot or quit)"};
  command.kind = known->kind;

  switch (command.kind) {
    case Kind::Key: {
      const std::string_view direction = reader.Word("key: missing 'down' or 'up'");
      if (direction != "down" && direction != "up")
        throw LineError{"key: expected 'down' or 'up', found '" + std::string(direction) + "'"};
      command.down = direction == "down";
      const std::string_view keyName = reader.Word("key: missing the key name");
      const auto key = KeyFromName(keyName);
      if (!key) throw LineError{"unknown key '" + std::string(keyName) + "'"};
      command.key = *key;
      reader.End("key");
      break;
    }
    case Kind::Pad: {
      const std::string_view what = reader.Word("pad: missing 'down', 'up' or 'stick'");
      if (what == "stick") {
        // Changes the kind found in the table, so whoever runs the command can tell a stick from a
        // button without looking at the text.
        command.kind = Kind::PadStick;
        command.value.x = static_cast<float>(JoystickAxis(reader, "x", "pad stick"));
        command.value.y = static_cast<float>(JoystickAxis(reader, "y", "pad stick"));
        reader.End("pad stick");
        break;
      }
      if (what != "down" && what != "up")
        throw LineError{"pad: expected 'down', 'up' or 'stick', found '" + std::string(what) + "'"};
      command.down = what == "down";
      const std::string_view buttonName = reader.Word("pad: missing the button name");
      const auto button = PadButtonFromName(buttonName);
      if (!button) throw LineError{"unknown pad button '" + std::string(buttonName) + "'"};
      command.button = *button;
      reader.End("pad");
      break;
    }
    case Kind::PadStick:
      break;  // read as "pad stick"
    case Kind::Tap:
    case Kind::Press:
    case Kind::Release:
      // Takes the rest of the line whole, so "tap Bush (2)" targets "Bush (2)", spaces included.
      command.target =
          std::string(reader.Rest(std::string(name) + ": missing the element (an object name or path)"));
      break;
    case Kind::Joystick:
      command.value.x = static_cast<float>(JoystickAxis(reader, "x"));
      command.value.y = static_cast<float>(JoystickAxis(reader, "y"));
      reader.End("joystick");
      break;
    case Kind::Move:
      ReadMove(reader.Rest("move: missing the object and its position (move OBJECT X Y)"), command);
      break;
    case Kind::Dump:
    case Kind::Screenshot:
      command.file = std::string(reader.Rest(std::string(name) + ": missing the file name"));
      break;
    case Kind::Quit:
      reader.End("quit");
      break;
  }
  return command;
}

}  // namespace

// Either every line is good and the script holds them all, or only an error comes back. An empty
// text, or one of comments alone, gives a script without commands.
ScriptParseResult ParseScript(std::string_view text, std::string fileName) {
  Script script{.fileName = std::move(fileName), .commands = {}};
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // The case without a newline is handled apart because npos + 1 wraps round to 0, which would
    // give the same text again and keep the loop from ending.
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    // A '#' starts a comment wherever it stands, so object and file names in a script cannot
    // contain one.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (Trim(line).empty()) continue;
    try {
      ScriptCommand command = ParseLine(line);
      command.line = lineNumber;
      script.commands.push_back(std::move(command));
    } catch (const LineError& e) {
      return {.script = std::nullopt,
              .error = script.fileName + ":" + std::to_string(lineNumber) + ": " + e.message};
    }
  }
  std::stable_sort(script.commands.begin(), script.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
  return {.script = std::move(script), .error = {}};
}

ScriptParseResult ParseScriptFile(const std::filesystem::path& file) {
  const auto failure = [&](const std::string& why) {
    return ScriptParseResult{.script = std::nullopt,
                             .error = file.string() + ": the script cannot be read" + why};
  };
  // (/dev/zero never ends and a FIFO may never be written: a script is a regular file of at
  // most 16 MB.)
  constexpr std::uintmax_t kMaxScriptBytes = std::uintmax_t{16} << 20;
  std::string text;
  // An unreadable file gives an error of the same shape as a bad script, but without a line
  // number.
  if (const auto why = ReadWholeFile(file, kMaxScriptBytes, text)) return failure(" (" + *why + ")");
  return ParseScript(text, file.string());
}

// Leaves out the time and the numbers, so a move gives its object but not its position. The names
// match the words ParseLine reads.
std::string DescribeCommand(const ScriptCommand& command) {
  switch (command.kind) {
    case Kind::Key:
      return std::string("key ") + (command.down ? "down " : "up ") + std::string(KeyName(command.key));
    case Kind::Pad:
      return std::string("pad ") + (command.down ? "down " : "up ") + std::string(PadButtonName(command.button));
    case Kind::PadStick:
      return "pad stick";
    case Kind::Tap:
      return "tap " + command.target;
    case Kind::Press:
      return "press " + command.target;
    case Kind::Release:
      return "release " + command.target;
    case Kind::Joystick:
      return "joystick";
    case Kind::Move:
      return "move " + command.target;
    case Kind::Dump:
      return "dump " + command.file.string();
    case Kind::Screenshot:
      return "screenshot " + command.file.string();
    case Kind::Quit:
      return "quit";
  }
  return {};
}

}  // namespace kw
