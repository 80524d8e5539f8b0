// The preference store under sudden death: a saver process keeps saving the package, one
// generation after another, and is killed (SIGKILL) at random moments of its saves. After
// every kill the store on disk must be a whole generation, the one last seen or a later one,
// and must load without being set aside as corrupt.
//
//   kw_kill_during_save FOLDER KILLS SEED   the test: KILLS kills, the store in FOLDER
//   kw_kill_during_save --save FILE         the saver (started by the test)

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/Package/PackageLocalItemsJson.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGenerationKey = "KillTestGeneration";
constexpr const char* kPackageKey = "PlayerPackageLocalItems";

// The package of generation g: its size and numbers change with g, so a mix of two
// generations cannot pass for either.
std::string PackageOf(long g) {
  PackageLocalItemsJson::Package package;
  for (long i = 0; i <= g % 8; ++i) {
    auto item = std::make_shared<PackageLocalItem>();
    item->uid = std::to_string(g) + "-" + std::to_string(i) +
                std::string(static_cast<std::size_t>(64 + g % 512), 'k');
    item->id = static_cast<int>(3 + i);
    item->num = static_cast<int>(1 + (g + i) % 5);
    item->remain = static_cast<float>(g % 300) * 0.5f;
    package.push_back(std::move(item));
  }
  return *PackageLocalItemsJson::WritePackage(package);
}

long GenerationIn(const kw::Prefs& prefs) { return std::stol(prefs.GetString(kGenerationKey, "-1")); }

int Save(const fs::path& file) {
  kw::Prefs prefs(file);
  for (long g = GenerationIn(prefs) + 1;; ++g) {
    prefs.SetString(kPackageKey, PackageOf(g));
    prefs.SetString(kGenerationKey, std::to_string(g));
    if (!prefs.Save()) return 3;
  }
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "kill test: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--save") return Save(argv[2]);
  if (argc != 4) return Fail("usage: kw_kill_during_save FOLDER KILLS SEED");
  const fs::path folder = argv[1];
  const int kills = std::atoi(argv[2]);
  std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path store = folder / "prefs.json";

  long last = -1;
  long advanced = 0;
  for (int k = 0; k < kills; ++k) {
    const pid_t saver = fork();
    if (saver < 0) return Fail("fork failed");
    if (saver == 0) {
      execl(argv[0], argv[0], "--save", store.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The first save has to land once; after it, any moment is a moment of some save.
    if (!fs::exists(store))
      for (int wait = 0; wait < 5000 && !fs::exists(store); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
    kill(saver, SIGKILL);
    int status = 0;
    waitpid(saver, &status, 0);
    if (!WIFSIGNALED(status))
      return Fail("the saver ended by itself (status " + std::to_string(status) + ")");

    kw::LogCapture log;
    const kw::Prefs prefs(store);
    if (fs::exists(folder / "prefs.json.corrupt") || log.Count(kw::LogLevel::Warning) > 0)
      return Fail("kill " + std::to_string(k) + ": the store was set aside as corrupt");
    const long g = GenerationIn(prefs);
    if (g < last)
      return Fail("kill " + std::to_string(k) + ": the store went back from " + std::to_string(last) +
                  " to " + std::to_string(g));
    if (prefs.GetString(kPackageKey) != PackageOf(g))
      return Fail("kill " + std::to_string(k) + ": the package is not the one of generation " +
                  std::to_string(g));
    const auto read = PackageLocalItemsJson::ReadPackage(prefs.GetString(kPackageKey));
    if (!read.package || read.dropped != 0)
      return Fail("kill " + std::to_string(k) + ": the package does not load");
    if (g > last) ++advanced;
    last = g;
  }
  std::printf(
      "kill test: %d kills during saves; the store was whole every time, %ld times a newer one, "
      "last generation %ld\n",
      kills, advanced, last);
  return 0;
}
