// Scenes and object templates through the object builder, with the game's own components and
// templates: the input is written as a scene and as a template. Bad data is a logged
// DataError (the load or the instantiation gives nothing); whatever loads runs a few frames.

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const kw::ComponentRegistry& Registry() {
  static kw::ComponentRegistry registry;
  static const bool filled = [] {
    kw::ComponentRegistry& r = registry;
    kw::RegisterEngineComponents(r);
    RegisterGameComponents(r);
    return true;
  }();
  (void)filled;
  return registry;
}

// The game's settings with a build list of the fuzzed scene and an empty one.
void WriteSettings(const std::filesystem::path& root) {
  std::ifstream in(KW_ASSETS_DIR "/Settings/Project.json");
  nlohmann::json settings = nlohmann::json::parse(in);
  settings["buildScenes"] = {"Scenes/Fuzz", "Scenes/Empty"};
  kwfuzz::WriteFile(root / "Settings/Project.json", settings.dump());
  kwfuzz::WriteFile(root / "Scenes/Empty.json", R"({"objects": []})");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool settings = (WriteSettings(kwfuzz::Scratch()), true);
  (void)settings;
  kw::LogCapture quiet;
  const auto root = kwfuzz::Scratch();
  kwfuzz::WriteFile(root / "Scenes/Fuzz.json", std::span(data, size));
  kwfuzz::WriteFile(root / "Prefabs/Fuzz/Thing.json", std::span(data, size));
  {
    kw::World world({.registry = &Registry(), .resourceRoots = {root, KW_ASSETS_DIR, KW_GENERATED_DIR}});
    kw::AddEngineSystems(world);
    kw::AudioSystem::Of(world).SetMuted(true);
    if (!world.LoadScene(0)) KW_FUZZ_CHECK(world.LoadScene(1));
    world.Instantiate("Prefabs/Fuzz/Thing");
    for (int frame = 0; frame < 3; ++frame) world.Frame(1.0f / 60.0f);
  }
  return 0;
}
