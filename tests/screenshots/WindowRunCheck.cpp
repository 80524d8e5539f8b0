// Runs the game with its real window (under xvfb-run) and checks what a windowed run keeps.
//   kw_window_run_check --unseen-frames <kindlewood> <assets folder> <work folder>
//     a screenshot run simulates the frames before its picture without drawing them, and the
//     state at that time is the same as in a run that draws every frame
//   kw_window_run_check --fresh-seed <kindlewood> <assets folder> <work folder>
//     a windowed play without --seed picks a fresh seed, logs it, records it beside the
//     preference store, and the recording replays to the same state (in a window of the same
//     size: the interface is laid out for the screen)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

int failures = 0;
void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok:  " : "FAIL:", what.c_str());
  if (!ok) ++failures;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the game in `folder` with its preference store in `config`; stderr goes to `log`.
int Run(const fs::path& game, const fs::path& assets, const fs::path& folder, const fs::path& config,
        const std::string& args, const fs::path& log) {
  fs::create_directories(folder);
  fs::create_directories(config);
  const std::string command = "cd '" + folder.string() + "' && KINDLEWOOD_ASSETS='" + assets.string() +
                              "' XDG_CONFIG_HOME='" + config.string() + "' '" + game.string() + "' " + args +
                              " 2> '" + log.string() + "'";
  std::printf("running: %s\n", command.c_str());
  const int code = std::system(command.c_str());
  if (code != 0) std::printf("its log:\n%s\n", Read(log).c_str());
  return code;
}

// Walks, picks up the stone and throws it at the target: physics, the interface, a weapon's
// random landing, the camera.
constexpr const char* kThrow =
    "at 0.5 move Player 4.5 -2.4\n"
    "at 1 tap PickUpButton\n"
    "at 1.2 key down D\n"
    "at 1.4 key up D\n"
    "at 1.5 press AttackButton\n"
    "at 2.5 release AttackButton\n"
    "at 3 dump state.json\n";

int UnseenFrames(const fs::path& game, const fs::path& assets, const fs::path& work) {
  constexpr int kFrames = 180;  // 3 s at 60 frames a second
  std::error_code error;
  fs::remove_all(work, error);
  const fs::path drawn = work / "drawn", unseen = work / "unseen";
  fs::create_directories(drawn / "shots");
  fs::create_directories(unseen);
  {
    std::ofstream script(drawn / "script.txt");
    script << kThrow;
    for (int frame = 1; frame <= kFrames; ++frame) {
      char line[64];
      std::snprintf(line, sizeof line, "at %.6f screenshot shots/%d.png\n", frame / 60.0, frame);
      script << line;
    }
  }
  std::ofstream(unseen / "script.txt") << kThrow;

  const std::string common = "--scene 2 --seed 5 --window 320x180 --script script.txt";
  Check(Run(game, assets, drawn, drawn / "config", common + " --seconds 3 --debug-overlay",
            drawn / "log.txt") == 0,
        "the run that draws every frame exits 0");
  Check(Run(game, assets, unseen, unseen / "config", common + " --screenshot shot.png --at 3",
            unseen / "log.txt") == 0,
        "the run that draws only its screenshot exits 0");

  int shots = 0;
  for (const auto& entry : fs::directory_iterator(drawn / "shots"))
    shots += entry.path().extension() == ".png";
  Check(shots == kFrames,
        "every frame of the first run was drawn (" + std::to_string(shots) + " screenshots)");
  Check(fs::exists(unseen / "shot.png"), "the second run drew its screenshot at 3 s");
  const std::string log = Read(unseen / "log.txt");
  Check(log.find("screenshot written") == log.rfind("screenshot written"),
        "the second run drew no other picture");

  const std::string a = Read(drawn / "state.json"), b = Read(unseen / "state.json");
  Check(!a.empty() && a.find("\"frame\": 180") != std::string::npos,
        "the state at 3 s is written at frame 180");
  Check(a == b, "the state at 3 s is the same whether the frames before were drawn or not");
  return failures == 0 ? 0 : 1;
}

int FreshSeed(const fs::path& game, const fs::path& assets, const fs::path& work) {
  std::error_code error;
  fs::remove_all(work, error);
  const fs::path play = work / "play", replay = work / "replay";
  fs::create_directories(play);
  std::ofstream(play / "walk.txt")
      << "at 0.2 key down D\nat 0.8 key down W\nat 1.2 key up D\nat 1.5 key up W\n";

  const std::string args = "--scene 2 --window 320x180 --script walk.txt --seconds 2 --dump-state state.json";
  std::string seeds[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path config = play / ("config" + std::to_string(i)),
                   log = play / ("log" + std::to_string(i) + ".txt");
    Check(Run(game, assets, play, config, args, log) == 0,
          "windowed play " + std::to_string(i + 1) + " exits 0");
    std::smatch m;
    const std::string text = Read(log);
    if (!std::regex_search(text, m, std::regex(R"(seed (\d+); this play is recorded in (\S+))"))) {
      Check(false, "the play's log names its seed and its recording:\n" + text);
      return 1;
    }
    seeds[i] = m[1];
    const fs::path recording = m[2].str();
    Check(recording == config / "kindlewood/last-play.jsonl",
          "the recording is kept beside the preference store");
    std::ifstream in(recording);
    std::string header;
    std::getline(in, header);
    const nlohmann::json head = nlohmann::json::parse(header, nullptr, false);
    Check(head.is_object() && head.contains("seed") &&
              std::to_string(head["seed"].get<std::uint64_t>()) == seeds[i],
          "the recording keeps the seed " + seeds[i] + " (header " + header + ")");
    if (i == 0) {
      fs::copy_file(recording, play / "first.jsonl");
      fs::copy_file(play / "state.json", play / "first-state.json");
    }
  }
  Check(seeds[0] != seeds[1], "two plays are two worlds (seeds " + seeds[0] + " and " + seeds[1] + ")");

  // A run that takes pictures stays repeatable: seed 0 unless --seed says otherwise.
  std::ofstream(play / "shoot.txt") << "at 0.5 screenshot shot.png\n";
  Check(Run(game, assets, play, play / "config-shots",
            "--scene 2 --window 320x180 --script shoot.txt --seconds 1 --record shots.jsonl",
            play / "shots.txt") == 0,
        "a windowed run whose script takes a screenshot exits 0");
  std::ifstream shots(play / "shots.jsonl");
  std::string shotsHeader;
  std::getline(shots, shotsHeader);
  Check(shotsHeader.find("\"seed\":0,") != std::string::npos &&
            Read(play / "shots.txt").find("seed ") == std::string::npos,
        "a run that takes screenshots keeps seed 0 (header " + shotsHeader + ")");

  Check(Run(game, assets, replay, replay / "config",
            "--window 320x180 --replay '" + (play / "first.jsonl").string() + "' --dump-state state.json",
            replay / "log.txt") == 0,
        "the first play's recording replays");
  const std::string played = Read(play / "first-state.json"), replayed = Read(replay / "state.json");
  Check(!played.empty() && played == replayed, "the replay ends in the state the play ended in");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--unseen-frames") return UnseenFrames(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "--fresh-seed") return FreshSeed(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: %s --unseen-frames|--fresh-seed <kindlewood> <assets folder> <work folder>\n",
               argv[0]);
  return 2;
}
