#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  int scene = 0;
  std::optional<std::uint64_t> seed;  // headless runs: 0 when not given; windowed plays: a fresh one
  std::optional<double> seconds;  // stop after this much game time
  float frameTime = 1.0f / 60.0f; // virtual frame time of headless and screenshot runs
  std::optional<std::string> screenshot;  // windowed: write the frame at game time `at` here
  double at = 0;
  bool mapImage = false;  // --map-image: the screenshot shows the whole level from above
  std::optional<std::string> script;     // timed commands to run
  std::optional<std::string> dumpState;  // the state dump after the last frame
  std::optional<std::string> record;     // the seed and every input event
  std::optional<std::string> replay;     // a recording to play back
  int windowWidth = 1280;  // --window WxH, in screen points
  int windowHeight = 720;
  bool debugOverlay = false;  // show the debug overlay from the start (F3 toggles it)
  std::optional<std::string> bot;  // "EndingA" or "EndingB": a bot plays to that ending; "Stranger"
  std::optional<std::string> ending;  // --ending: the stranger's ending (else one from the seed)
  std::string botHands = "touch";  // what the bot plays with: "touch", "keyboard" or "pad"
  std::optional<std::string> language;  // shown in this run instead of the stored or system one
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the arguments are good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();

}  // namespace app
