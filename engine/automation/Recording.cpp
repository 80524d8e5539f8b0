/*
 * Turns a run's input into JSON lines and back. Going out, RecordingText builds the whole text at
 * once, while RecordingWriter appends a line per event as the run goes; both pass events through
 * ToJson, so they share one form. Coming in, LoadRecording gives the first line that isn't blank
 * to ReadHeader and the later ones to FromJson, until an end line fills lastFrame. The parsing
 * helpers throw BadLine, which LoadRecording turns into an error with file and line number, so a
 * partly read recording is not returned. Write and End do nothing unless Open has succeeded.
 */
#include "engine/automation/Recording.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/automation/JsonNumbers.h"
#include "engine/core/FileRead.h"
#include "engine/data/JsonNumber.h"

namespace kw {

namespace {

using Json = nlohmann::ordered_json;
using Kind = InputEvent::Kind;

// The version both writers put in the header. ReadHeader's messages spell the versions out as
// text, so they have to change together with these two constants.
constexpr int kFormatVersion = 2;
constexpr int kOldestVersion = 1;  // keys without their actions

const char* PhaseName(PointerPhase phase) {
  switch (phase) {
    case PointerPhase::Down:
      return "down";
    case PointerPhase::Move:
      return "move";
    case PointerPhase::Up:
      return "up";
    case PointerPhase::Stationary:
      break;
  }
  return "stationary";
}

// Goes through ShortestFloat so that 0.1f is written as 0.1; ReadPair is the way back.
Json Pair(Vec2 v) { return Json::array({ShortestFloat(v.x), ShortestFloat(v.y)}); }

// A line has no field for its kind: the kind shows in which key stands beside "frame", so a new
// kind needs a case here and a branch in FromJson. A Joystick event of (0.5, -1) in frame 30
// becomes {"frame":30,"joystick":[0.5,-1.0]}.
Json ToJson(const InputEvent& e) {
  Json line = {{"frame", e.frame}};
  switch (e.kind) {
    case Kind::Key:
      line["key"] = std::string(KeyName(e.key));
      line["down"] = e.down;
      // An unset list leaves the key out, while an empty one is written as []. ReadActions keeps
      // the two apart, since unset means the project's table decides and empty means no actions.
      if (e.actions) line["actions"] = *e.actions;
      break;
    case Kind::PadButton:
      line["pad"] = std::string(PadButtonName(e.button));
      line["down"] = e.down;
      if (e.actions) line["actions"] = *e.actions;
      break;
    case Kind::PadStick:
      line["padStick"] = Pair(e.value);
      break;
    case Kind::Pointer:
      line["pointer"] = e.pointerId;
      line["phase"] = PhaseName(e.phase);
      line["at"] = Pair(e.value);
      break;
    case Kind::Joystick:
      line["joystick"] = Pair(e.value);
      break;
    case Kind::Move:
      line["move"] = e.target;
      line["to"] = Pair(e.value);
      break;
    case Kind::FrameTime:
      line["frameTime"] = ShortestFloat(e.frameTime);
      break;
  }
  return line;
}

// Not derived from std::exception, so it needs its own catch in LoadRecording, where the file name
// and line number are put before the message.
struct BadLine {
  std::string message;
};

// Looks the key up with find because operator[] on a const object must not be given a key that is
// absent. The result refers into `line` and lives no longer than it.
const Json& Member(const Json& line, const char* key) {
  const auto it = line.find(key);
  if (it == line.end()) throw BadLine{std::string("missing \"") + key + "\""};
  return *it;
}

Vec2 ReadPair(const Json& line, const char* key) {
  const Json& v = Member(line, key);
  // The size is tested before v[0] and v[1] are touched, so a short array ends in the message and
  // not in a read past its end.
  if (!v.is_array() || v.size() != 2 || !FloatOf(v[0]) || !FloatOf(v[1]))
    throw BadLine{std::string("\"") + key + "\" must be [x, y]"};
  return {*FloatOf(v[0]), *FloatOf(v[1])};
}

std::uint64_t ReadFrame(const Json& line) {
  const Json& frame = Member(line, "frame");
  // The parser stores whole numbers without a minus sign as unsigned, so -1, 3.5 and 3.0 are all
  // refused here.
  if (!frame.is_number_unsigned()) throw BadLine{"\"frame\" must be a frame number"};
  return frame.get<std::uint64_t>();
}

bool ReadDown(const Json& line) {
  const Json& down = Member(line, "down");
  if (!down.is_boolean()) throw BadLine{"\"down\" must be true or false"};
  return down.get<bool>();
}

// A key line without actions (every one of a version 1 recording, made before keys could be
// chosen) drives the actions the project's table gives its key.
std::optional<std::vector<std::string>> ReadActions(const Json& line) {
  const auto it = line.find("actions");
  if (it == line.end()) return std::nullopt;
  if (!it->is_array()) throw BadLine{"\"actions\" must be a list of action names"};
  std::vector<std::string> actions;
  for (const Json& action : *it) {
    // The type test has to come first: get on a value that isn't a string throws the library's own
    // exception, which LoadRecording would report as "not JSON".
    if (!action.is_string() || action.get<std::string>().empty())
      throw BadLine{"\"actions\" must be a list of action names"};
    actions.push_back(action.get<std::string>());
  }
  return actions;
}

// The first key found in the order of these tests decides the kind, so a line with both "key" and
// "pad" is read as a key and its "pad" is ignored. Fields the chosen kind doesn't use keep
// InputEvent's defaults.
InputEvent FromJson(const Json& line) {
  InputEvent e;
  e.frame = ReadFrame(line);
  if (line.contains("key")) {
    e.kind = Kind::Key;
    const Json& name = line["key"];
    const auto key = name.is_string() ? KeyFromName(name.get<std::string>()) : std::nullopt;
    if (!key) throw BadLine{"unknown key " + name.dump()};
    e.key = *key;
    e.down = ReadDown(line);
    e.actions = ReadActions(line);
  } else if (line.contains("pad")) {
    e.kind = Kind::PadButton;
    const Json& name = line["pad"];
    const auto button = name.is_string() ? PadButtonFromName(name.get<std::string>()) : std::nullopt;
    if (!button) throw BadLine{"unknown pad button " + name.dump()};
    e.button = *button;
    e.down = ReadDown(line);
    e.actions = ReadActions(line);
  } else if (line.contains("padStick")) {
    e.kind = Kind::PadStick;
    e.value = ReadPair(line, "padStick");
    if (std::abs(e.value.x) > 1 || std::abs(e.value.y) > 1) throw BadLine{"\"padStick\" must be within -1 to 1"};
  } else if (line.contains("pointer")) {
    e.kind = Kind::Pointer;
    const Json& pointer = line["pointer"];
    const std::optional<int> id = pointer.is_number_integer() ? WholeOf<int>(pointer) : std::nullopt;
    if (!id) throw BadLine{"\"pointer\" must be a pointer id"};
    e.pointerId = *id;
    const Json& phase = Member(line, "phase");
    // Comparing a JSON value with a text is false for any other type, so a number as phase also
    // ends in the message below.
    if (phase == "down")
      e.phase = PointerPhase::Down;
    else if (phase == "move")
      e.phase = PointerPhase::Move;
    else if (phase == "up")
      e.phase = PointerPhase::Up;
    else
      throw BadLine{"\"phase\" must be \"down\", \"move\" or \"up\""};
    e.value = ReadPair(line, "at");
  } else if (line.contains("joystick")) {
    e.kind = Kind::Joystick;
    e.value = ReadPair(line, "joystick");
  } else if (line.contains("move")) {
    e.kind = Kind::Move;
    if (!line["move"].is_string()) throw BadLine{"\"move\" must be an object name or path"};
    e.target = line["move"].get<std::string>();
    e.value = ReadPair(line, "to");
  } else if (line.contains("frameTime")) {
    e.kind = Kind::FrameTime;
    const std::optional<float> dt = FloatOf(line["frameTime"]);
    // One frame may be shorter than kMinFrameTime, which binds the header's frame time only:
    // 0.00005 passes here but is refused there.
    if (!dt || !(*dt > 0) || *dt > kMaxFrameTime)
      throw BadLine{"\"frameTime\" must be a number of seconds above 0, at most 1"};
    e.frameTime = *dt;
  } else {
    throw BadLine{"not an input event (expected key, pad, padStick, pointer, joystick, move or frameTime)"};
  }
  return e;
}

// Fills seed, scene and frame time and returns the version. The caller needs no version for the
// events, because a key line without "actions" already shows itself as the older form.
int ReadHeader(const Json& line, Recording& recording) {
  const auto version = line.find("recording");
  if (version == line.end() || !version->is_number_integer())
    throw BadLine{"not a Kindlewood recording (the first line must be {\"recording\": 2, ...})"};
  const int number = version->get<int>();
  if (number < kOldestVersion || number > kFormatVersion)
    throw BadLine{"a recording of version " + std::to_string(number) + "; this game reads versions 1 and 2"};
  const Json& seed = Member(line, "seed");
  if (!seed.is_number_unsigned()) throw BadLine{"\"seed\" must be a whole number"};
  recording.seed = seed.get<std::uint64_t>();
  const Json& scene = Member(line, "scene");
  const std::optional<int> index = scene.is_number_integer() ? WholeOf<int>(scene) : std::nullopt;
  if (!index || *index < 0) throw BadLine{"\"scene\" must be a scene index"};
  recording.scene = *index;
  const Json& frameTime = Member(line, "frameTime");
  const std::optional<float> dt = FloatOf(frameTime);
  if (!dt || !IsSaneFrameTime(*dt)) throw BadLine{"\"frameTime\" must be from 0.0001 to 1 second"};
  recording.frameTime = *dt;
  return number;
}

}  // namespace

namespace {

// A recording of a whole day of play stays far below these.
constexpr std::uintmax_t kMaxRecordingBytes = std::uintmax_t{1} << 30;
// 1,048,576 bytes, counted without the line end.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// The next line of `in` into `text`, without its end; false at the end of the file. A line
// longer than kMaxLineBytes is a BadLine rather than memory taken without end.
bool ReadLine(std::istream& in, std::string& text) {
  text.clear();
  // Takes bytes straight from the buffer, so the stream's own state flags do not change at the end
  // of the file; the return value is what tells the caller to stop.
  std::streambuf& buffer = *in.rdbuf();
  for (;;) {
    const int c = buffer.sbumpc();
    // Tested as an int before the cast to char, so a byte of value 0xFF is not taken for the end.
    // A last line without a newline still counts: it is returned now, and the next call gives
    // false.
    if (c == std::char_traits<char>::eof()) return !text.empty();
    if (c == '\n') return true;
    if (text.size() >= kMaxLineBytes) throw BadLine{"a line longer than " + MegabytesText(kMaxLineBytes)};
    text.push_back(static_cast<char>(c));
  }
}

}  // namespace

// Reads and checks one line at a time, so the text held in memory is a single line and not the
// whole file. A file without an end line still loads, with lastFrame left empty.
RecordingLoadResult LoadRecording(const std::filesystem::path& file) {
  if (const auto why = CheckReadableFile(file, kMaxRecordingBytes))
    return {.recording = std::nullopt, .error = file.string() + ": the recording cannot be read (" + *why + ")"};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {.recording = std::nullopt, .error = file.string() + ": the recording cannot be read"};
  Recording recording;
  std::string text;
  int lineNumber = 0;
  bool header = false;

  // Several events may share a frame, but the order must not fall: frames 5, 5, 8 pass, and a 7
  // after them is refused.
  std::uint64_t lastEventFrame = 0;
  try {
    // The number goes up before the line is read, so an overlong line, which throws inside
    // ReadLine, is reported under its own number. Blank lines are counted too.
    while ((++lineNumber, ReadLine(in, text))) {
      if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
      const Json line = Json::parse(text);
      if (!line.is_object()) throw BadLine{"each line must be a JSON object"};
      if (!header) {
        ReadHeader(line, recording);
        header = true;
        continue;
      }
      // Stands before the test for "end", so a second end line is refused as well as a late event;
      // blank lines may still follow.
      if (recording.lastFrame) throw BadLine{"input after the end of the recording"};
      if (line.contains("end")) {
        recording.lastFrame = ReadFrame(line);
        continue;
      }
      InputEvent event = FromJson(line);
      if (event.frame < lastEventFrame) throw BadLine{"frames must not go back"};
      lastEventFrame = event.frame;
      recording.events.push_back(std::move(event));
    }
  } catch (const nlohmann::json::exception& e) {
    return {.recording = std::nullopt,
            .error = file.string() + ":" + std::to_string(lineNumber) + ": not JSON (" + e.what() + ")"};
  } catch (const BadLine& e) {
    return {.recording = std::nullopt,
            .error = file.string() + ":" + std::to_string(lineNumber) + ": " + e.message};
  }
  // Reached when the file has no bytes or only blank lines, since any other first line either sets
  // `header` or throws.
  if (!header) return {.recording = std::nullopt, .error = file.string() + ": the recording is empty"};
  return {.recording = std::move(recording), .error = {}};
}

// Must give the same lines as RecordingWriter. The header and the end line are built separately in
// each, so a change to one belongs in the other.
std::string RecordingText(const Recording& recording) {
  std::string text = Json{{"recording", kFormatVersion},
                          {"seed", recording.seed},
                          {"scene", recording.scene},
                          {"frameTime", ShortestFloat(recording.frameTime)}}
                         .dump() +
                     "\n";
  for (const InputEvent& event : recording.events) text += ToJson(event).dump() + "\n";
  if (recording.lastFrame) text += Json{{"frame", *recording.lastFrame}, {"end", true}}.dump() + "\n";
  return text;
}

// Replaces whatever the file held. On failure the stream is left closed, so isOpen is false and
// later calls to Write and End do nothing.
bool RecordingWriter::Open(const std::filesystem::path& file, std::uint64_t seed, int scene, float frameTime,
                           std::string* error) {
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    if (error) *error = file.string() + ": the recording cannot be written";
    return false;
  }
  frameTime_ = frameTime;
  const Json header = {{"recording", kFormatVersion},
                       {"seed", seed},
                       {"scene", scene},
                       {"frameTime", ShortestFloat(frameTime)}};
  // The flush pushes the header out now, so a failing write shows in the stream's state here and
  // not first when the run ends.
  out_ << header.dump() << '\n' << std::flush;
  if (!out_) {
    if (error) *error = file.string() + ": the recording cannot be written (writing the header failed)";
    out_.close();
    return false;
  }
  file_ = file;
  return true;
}

// Doesn't report a failed write: the stream keeps its failed state, and End turns it into a
// message.
void RecordingWriter::Write(const InputEvent& event) {
  if (!out_.is_open()) return;
  out_ << ToJson(event).dump() << '\n' << std::flush;
}

std::optional<std::string> RecordingWriter::End(std::uint64_t lastFrame) {
  if (!out_.is_open()) return std::nullopt;
  out_ << Json{{"frame", lastFrame}, {"end", true}}.dump() << '\n';
  // Closing comes before the test because it writes out what is still buffered and can itself
  // fail, which also sets the fail state.
  out_.close();
  if (out_.fail()) return file_.string() + ": writing the recording failed; it is incomplete";
  return std::nullopt;
}

}  // namespace kw
