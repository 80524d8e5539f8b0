// The preference store through a whole play: any bytes as the store file, then the game scene
// played for a few frames and the world torn down, then the store saved. The play never fails
// for the store's sake; the file left is one the store reads back without setting it aside,
// and a store that was not read is left byte for byte.

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const kw::ComponentRegistry& Registry() {
  static kw::ComponentRegistry registry;
  static const bool filled = [] {
    kw::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    return true;
  }();
  (void)filled;
  return registry;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::LogCapture quiet;
  const std::filesystem::path folder = kwfuzz::Scratch() / "config";
  std::filesystem::remove_all(folder);
  const std::filesystem::path file = folder / "prefs.json";
  kwfuzz::WriteFile(file, std::span(data, size));
  {
    kw::Prefs prefs(file);
    {
      std::optional<kw::World> world;
      world.emplace(kw::WorldConfig{.registry = &Registry(),
                                    .resourceRoots = {KW_ASSETS_DIR, KW_GENERATED_DIR},
                                    .seed = 1,
                                    .prefs = &prefs});
      kw::AddEngineSystems(*world);
      kw::AudioSystem::Of(*world).SetMuted(true);
      KW_FUZZ_CHECK(world->LoadScene(1));
      for (int frame = 0; frame < 3; ++frame) world->Frame(1.0 / 30);
      prefs.SaveIfDue(1.0);
    }
    const bool saved = prefs.Save();
    KW_FUZZ_CHECK(saved == (prefs.access() != kw::Prefs::Access::Unreadable));
    if (prefs.access() == kw::Prefs::Access::Unreadable)
      KW_FUZZ_CHECK(ReadFile(file) == std::string(kwfuzz::Text(data, size)));
  }
  kw::LogCapture check;
  const kw::Prefs reread(file);
  KW_FUZZ_CHECK(check.Count(kw::LogLevel::Warning) == 0 && check.Count(kw::LogLevel::Error) == 0);
  KW_FUZZ_CHECK(reread.HasKey("PlayerPackageLocalItems"));
  return 0;
}
