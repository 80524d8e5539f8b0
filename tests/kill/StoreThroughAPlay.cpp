// The player's store through a whole play of the game that ends badly: the game (GAME, run
// headless on the game scene) starts on a store holding eight entries and is ended by a
// signal, or starts on a store it may not read or write.
//
//   SIGTERM, SIGINT, SIGHUP  the play ends cleanly (exit 128 + the signal), saying why, and the
//                            store holds the eight entries and a burning time of this play
//   SIGKILL                  what the play wrote while running is there: the eight entries and
//                            a burning time of this play, in a whole file
//   unreadable               a store the game may not read (mode 000; a privileged test runs the
//                            game without the right to pass over file modes) is left byte for
//                            byte: exit 1, the reason said
//   read-only                a store without write permission is read and kept: exit 0, said
//
//   kw_store_through_a_play GAME FOLDER

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageLocalItemsJson.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Root reads and writes any file whatever its mode. Taking the capabilities that let it
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) out of the bounding set, which root's programs get
// their capabilities from at exec, leaves the game bound by file modes like any other user,
// while it still reaches its own files wherever the build lives.
bool DropTheRightToPassOverFileModes() {
  return ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
         ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string EightEntries() {
  PackageLocalItemsJson::Package package;
  for (int i = 0; i < 8; ++i) {
    auto item = std::make_shared<PackageLocalItem>();
    item->uid = "00000000-0000-4000-8000-00000000000" + std::to_string(i);
    item->id = 2;
    item->num = 1 + i;
    item->remain = 0;
    package.push_back(std::move(item));
  }
  return *PackageLocalItemsJson::WritePackage(package);
}

struct Case {
  const char* name;
  int signal = 0;      // sent once the play has written its store; 0: the play runs out
  mode_t mode = 0644;  // of the store file
  bool boundByModes = false;  // even when the test runs as root
};

struct Run {
  int status = 0;
  std::string err;
};

int Fail(const Case& c, const std::string& message) {
  std::fprintf(stderr, "store test, %s: %s\n", c.name, message.c_str());
  return 1;
}

bool BurningTimeChanged(const fs::path& store) {
  kw::LogCapture quiet;
  const kw::Prefs prefs(store);
  const std::string time = prefs.GetString(PackageLocalItemsData::kBurningTimeKey);
  return !time.empty() && time != "300.0";
}

int RunCase(const std::string& game, const fs::path& root, const Case& c) {
  const fs::path config = root / c.name;
  const fs::path folder = config / "kindlewood";
  const fs::path store = folder / "prefs.json";
  const fs::path errFile = config / "stderr.txt";
  fs::remove_all(config);
  fs::create_directories(folder);
  {
    kw::Prefs prefs(store);
    prefs.SetString(PackageLocalItemsData::kPackageKey, EightEntries());
    prefs.SetString(PackageLocalItemsData::kBurningTimeKey, "300.0");
    if (!prefs.Save()) return Fail(c, "the store could not be made");
  }
  ::chmod(store.c_str(), c.mode);
  const bool dropRights = c.boundByModes && ::geteuid() == 0;
  const std::string before = ReadFile(store);

  const std::string seconds = c.signal ? "100000" : "3";
  const pid_t pid = fork();
  if (pid < 0) return Fail(c, "fork failed");
  if (pid == 0) {
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) ::dup2(err, 2);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (dropRights && !DropTheRightToPassOverFileModes()) _exit(126);
    execl(game.c_str(), game.c_str(), "--headless", "--scene", "1", "--seconds", seconds.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  if (c.signal) {
    // The play writes what changed within a fraction of a second, not only at its end.
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds(30);
    while (!BurningTimeChanged(store) && Clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!BurningTimeChanged(store)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return Fail(c, "the play did not write its burning time within 30 s");
    }
    kill(pid, c.signal);
  }
  Run run;
  waitpid(pid, &run.status, 0);
  run.err = ReadFile(errFile);
  const std::string said = "\nstderr:\n" + run.err;

  if (c.signal == SIGKILL) {
    if (!WIFSIGNALED(run.status)) return Fail(c, "the game was not killed" + said);
  } else {
    const int expected = c.signal ? 128 + c.signal : (c.mode & 0444) == 0 ? 1 : 0;
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != expected)
      return Fail(c, "status " + std::to_string(run.status) + ", expected exit code " +
                         std::to_string(expected) + said);
  }
  if (c.signal && c.signal != SIGKILL && run.err.find(std::string("ended by ") + c.name) == std::string::npos)
    return Fail(c, "the game did not say what ended the play" + said);

  if ((c.mode & 0222) == 0) {
    if (ReadFile(store) != before) return Fail(c, "the store was changed" + said);
    const char* reason = (c.mode & 0444) == 0 ? "cannot be read" : "read-only";
    if (run.err.find(reason) == std::string::npos) return Fail(c, std::string("no word of '") + reason + "'" + said);
  } else {
    kw::LogCapture log;
    const kw::Prefs prefs(store);
    if (log.Count(kw::LogLevel::Warning) > 0 || fs::exists(folder / "prefs.json.corrupt"))
      return Fail(c, "the store was set aside as corrupt" + said);
    if (prefs.GetString(PackageLocalItemsData::kPackageKey) != EightEntries())
      return Fail(c, "the eight entries are not what the store holds: " +
                         prefs.GetString(PackageLocalItemsData::kPackageKey) + said);
    if (!BurningTimeChanged(store)) return Fail(c, "the play's burning time is not in the store" + said);
  }
  std::printf("store test, %s: passed\n", c.name);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kw_store_through_a_play GAME FOLDER\n");
    return 2;
  }
  const std::vector<Case> cases = {
      {.name = "SIGTERM", .signal = SIGTERM},
      {.name = "SIGINT", .signal = SIGINT},
      {.name = "SIGHUP", .signal = SIGHUP},
      {.name = "SIGKILL", .signal = SIGKILL},
      {.name = "unreadable", .mode = 0, .boundByModes = true},
      {.name = "read-only", .mode = 0444},
  };
  int failed = 0;
  for (const Case& c : cases) failed += RunCase(argv[1], argv[2], c);
  return failed == 0 ? 0 : 1;
}
