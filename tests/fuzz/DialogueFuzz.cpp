// Dialogue: any flowchart data is read or refused with a DataError naming the scene; every
// block of what reads runs to its end or its wait, with keys pressed and choices taken, and
// none holds a frame for good (libFuzzer's timeout catches one that does).

#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataError.h"
#include "engine/data/Template.h"
#include "engine/dialogue/Flowchart.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const kw::ComponentRegistry& Registry() {
  static kw::ComponentRegistry registry;
  static const bool filled = [] {
    kw::RegisterEngineComponents(registry);
    return true;
  }();
  (void)filled;
  return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::LogCapture quiet;
  nlohmann::json blocks;
  try {
    blocks = kw::ParseJsonText(std::string(kwfuzz::Text(data, size)), "Scenes/Talk.json");
  } catch (const kw::DataError&) {
    return 0;
  }
  // The fixture talk's box, with the fuzzed blocks as its flowchart's.
  kw::World world({.registry = &Registry(), .resourceRoots = {KW_FIXTURES_DIR "/ui"}});
  kw::AddEngineSystems(world);
  world.Instantiate("Prefabs/Talk");
  const nlohmann::json story = {{"name", "Story"}, {"components", {{{"type", "Flowchart"}, {"blocks", blocks}}}}};
  // Data that does not read is a DataError the builder logs, and no story is made.
  kw::SceneObject* made = world.Instantiate(kw::Template("Story", "Scenes/Talk.json", story));
  kw::Flowchart* flowchart = made ? made->GetComponent<kw::Flowchart>() : nullptr;
  if (!flowchart) return 0;
  std::vector<std::string> names;
  for (const kw::DialogueBlock& block : flowchart->blocks.list) names.push_back(block.name);
  for (const std::string& name : names) {
    flowchart->ExecuteBlock(name);
    for (int frame = 0; frame < 6; ++frame) {
      kw::InputSystem::Of(world).FeedKey(frame % 2 ? kw::Key::Space : kw::Key::Digit1, frame % 3 == 0);
      world.Frame(1.0 / 30);
    }
    flowchart->StopBlock();
  }
  return 0;
}
