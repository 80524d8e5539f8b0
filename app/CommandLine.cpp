/*
 * Turns the argument strings into an Options value, or into a message for the first argument that
 * is wrong. One loop walks the arguments; small lambdas inside it fetch a flag's value, check it
 * and write the error text, and a failed check leaves the loop. Rules that tie two flags together
 * are tested after the loop. Nothing is printed or opened here: the caller looks at the error
 * string first, and decides what to show and which exit code to use.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "engine/automation/Recording.h"
#include "engine/core/Log.h"

namespace app {

namespace {

// The longest run asked for, in game seconds: about 116 days.
constexpr double kMaxRunSeconds = 1e7;

// Accepts the text only if the number uses up all of it: "12" passes, while "12x" stops at the x
// and fails, as do "7.5" for an int, a leading space or plus sign, and a value too large for T.
// from_chars ignores the locale, so the decimal sign is a point everywhere. It also reads "inf"
// and "nan" into floating types, which callers must rule out themselves.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// The limits, defaults and accepted words in this text are typed by hand, so a change to a check
// in ParseCommandLine or to a default in Options has to be repeated here.
const char* Usage() {
  return "usage: kindlewood [--headless] [--scene N] [--seed S] [--script FILE] [--seconds T]\n"
         "                  [--dump-state FILE] [--screenshot FILE --at T] [--record FILE] [--replay FILE]\n"
         "                  [--frame-time DT] [--window WxH] [--debug-overlay] [--map-image FILE]\n"
         "                  [--bot ENDING [--bot-hands touch|keyboard|pad] | --bot Stranger [--ending ENDING]]\n"
         "                  [--language CODE]\n"
         "  --headless       run without a window on a virtual clock that never sleeps\n"
         "  --scene N        start in scene N of the build list (0 start menu, 1 game scene, 2 the "
         "clearing)\n"
         "  --seed S         seed of every random number (default: 0 for headless runs and runs that\n"
         "                   take screenshots; a fresh one for a windowed play, logged and recorded)\n"
         "  --seconds T      stop after T seconds of game time (at most 1e7)\n"
         "  --script FILE    run the timed commands of FILE (see the README)\n"
         "  --dump-state F   write the state of the game to the JSON file F after the last frame\n"
         "  --record FILE    write the seed and every input event with its frame to FILE\n"
         "  --replay FILE    play a recording back (its seed, scene, frame time and input)\n"
         "  --frame-time DT  virtual frame time of headless and screenshot runs, 0.0001 to 1 s\n"
         "                   (default 1/60 s)\n"
         "  --screenshot F   write the frame at game time --at (default 0) to the PNG file F, then\n"
         "                   quit (unless --seconds says how long to run); needs the window\n"
         "  --at T           game time of the screenshot in seconds\n"
         "  --map-image F    write a picture of the whole level from above (at --at) to the PNG F\n"
         "  --window WxH     size of the window in screen points (default 1280x720)\n"
         "  --debug-overlay  show the debug overlay (labels, debug lines) from the start; F3 toggles it\n"
         "  --bot ENDING     a bot plays from the start menu to ENDING (EndingA or EndingB) with a\n"
         "                   player's inputs, then quits; exit code 1 names where it got stuck\n"
         "  --bot Stranger   a first-time player that knows only what it sees plays to an ending (or\n"
         "                   for 40 minutes of game time), then quits; --ending ENDING chooses it,\n"
         "                   else the seed does\n"
         "  --bot-hands H    what the bot plays with: touch (taps and the on-screen joystick, the\n"
         "                   default), the keyboard alone or the gamepad alone\n"
         "  --language CODE  show the game in CODE (zh, en) in this run, whatever the settings or the\n"
         "                   system say; the setting kept is not changed\n";
}

// Expects the arguments without the program name. When the error is set, the options hold whatever
// was read before it and should not be used. A flag given twice keeps its last value.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i on to the value, so the loop's own step then lands on the next flag. The following
    // argument is taken whatever it looks like: "--seed --headless" tries "--headless" as the seed
    // and fails. The pointer refers into args, and `arg` stays bound to the flag, so messages
    // still name it.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        result.error = arg + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    auto bad = [&](const std::string& v, const char* what) {
      result.error = arg + ": '" + kw::Printable(v) + "' is not " + what;
    };
    // An empty name is refused here, so a file option that is set never holds an empty path.
    auto fileName = [&]() -> const std::string* {
      const std::string* v = value("a file name");
      if (v && v->empty()) {
        bad(*v, "a file name");
        return nullptr;
      }
      return v;
    };
    // A game time in seconds, 0 to kMaxRunSeconds, into `into`; false (and the error) otherwise.
    auto seconds = [&](double& into) {
      const std::string* v = value("a number of seconds");
      if (!v) return false;
      // The isfinite test is needed for "nan", which compares false against both bounds and would
      // otherwise pass.
      if (!ParseNumber(*v, into) || !std::isfinite(into) || into < 0 || into > kMaxRunSeconds) {
        bad(*v, "a number of seconds (from 0 to 1e7)");
        return false;
      }
      return true;
    };
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--debug-overlay") {
      o.debugOverlay = true;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this flag, so a wrong argument later in the line still ends in an
      // error instead of the help.
      o.help = true;
    } else if (arg == "--scene") {
      const std::string* v = value("a scene index");
      if (!v) break;
      // Only the lower bound can be tested here; the number of scenes is known once a world
      // exists, and the callers compare against it then.
      if (!ParseNumber(*v, o.scene) || o.scene < 0) {
        bad(*v, "a scene index");
        break;
      }
    } else if (arg == "--seed") {
      const std::string* v = value("a number");
      if (!v) break;
      // Read into a local of the full unsigned width first, so the optional is filled only by a
      // good number; "-1" is refused because the type is unsigned.
      std::uint64_t seed = 0;
      if (!ParseNumber(*v, seed)) {
        bad(*v, "a whole number");
        break;
      }
      o.seed = seed;
    } else if (arg == "--seconds") {
      double s = 0;
      if (!seconds(s)) break;
      o.seconds = s;
    } else if (arg == "--frame-time") {
      const std::string* v = value("a number of seconds");
      if (!v) break;
      float dt = 0;
      if (!ParseNumber(*v, dt) || !kw::IsSaneFrameTime(dt)) {
        bad(*v, "a frame time in seconds (from 0.0001 to 1)");
        break;
      }
      o.frameTime = dt;
    } else if (arg == "--screenshot" || arg == "--map-image") {
      const std::string* v = fileName();
      if (!v) break;
      // Both flags fill the same file slot; mapImage alone tells the two kinds of picture apart.
      o.screenshot = *v;
      if (arg == "--map-image") o.mapImage = true;
    } else if (arg == "--at") {
      if (!seconds(o.at)) break;
    } else if (arg == "--script" || arg == "--dump-state" || arg == "--record" || arg == "--replay") {
      const std::string* v = fileName();
      if (!v) break;
      // The last arm stands for --replay without testing it, so a name added to the condition
      // above needs its own arm here, or its file would land in replay.
      auto& slot = arg == "--script"       ? o.script
                   : arg == "--dump-state" ? o.dumpState
                   : arg == "--record"     ? o.record
                                           : o.replay;
      slot = *v;
    } else if (arg == "--bot") {
      const std::string* v = value("an ending (EndingA or EndingB)");
      if (!v) break;
      if (*v != "EndingA" && *v != "EndingB" && *v != "Stranger") {
        bad(*v, "an ending (EndingA or EndingB) or Stranger");
        break;
      }
      o.bot = *v;
    } else if (arg == "--ending") {
      const std::string* v = value("an ending (EndingA or EndingB)");
      if (!v) break;
      if (*v != "EndingA" && *v != "EndingB") {
        bad(*v, "an ending (EndingA or EndingB)");
        break;
      }
      o.ending = *v;
    } else if (arg == "--bot-hands") {
      const std::string* v = value("touch, keyboard or pad");
      if (!v) break;
      if (*v != "touch" && *v != "keyboard" && *v != "pad") {
        bad(*v, "touch, keyboard or pad");
        break;
      }
      o.botHands = *v;
    } else if (arg == "--language") {
      const std::string* v = value("a language code (zh, en)");
      if (!v) break;
      // Checks the form alone: "en" passes, "zh-CN" fails for its capitals. Whether the game has
      // the language is found out later, when SetLanguage is called.
      if (v->empty() || v->size() > 16 ||
          v->find_first_not_of("abcdefghijklmnopqrstuvwxyz-") != std::string::npos) {
        bad(*v, "a language code (zh, en)");
        break;
      }
      o.language = *v;
    } else if (arg == "--window") {
      const std::string* v = value("a size like 2400x1080");
      if (!v) break;
      const std::size_t x = v->find('x');
      // For "2400x1080" the x is at index 4, giving "2400" and "1080". "x720" fails on its empty
      // width, and "640x480x2" on "480x2", which is not wholly a number. Both sides may be 64 to
      // 8192, ends included.
      if (x == std::string::npos || !ParseNumber(v->substr(0, x), o.windowWidth) ||
          !ParseNumber(v->substr(x + 1), o.windowHeight) || o.windowWidth < 64 || o.windowHeight < 64 ||
          o.windowWidth > 8192 || o.windowHeight > 8192) {
        bad(*v, "a window size like 2400x1080");
        break;
      }
    } else {
      result.error = "unknown argument '" + kw::Printable(arg) + "'";
      break;
    }
  }
  // Tested after the loop so that the order of the flags does not matter. An unset bot also
  // compares unequal to "Stranger", so --ending without any --bot is refused too.
  if (result.error.empty() && o.ending && o.bot != "Stranger")
    result.error = "--ending needs --bot Stranger";
  if (result.error.empty() && o.bot && (o.script || o.replay))
    result.error = o.script ? "--bot and --script cannot be used together"
                            : "--bot and --replay cannot be used together";
  return result;
}

}  // namespace app
