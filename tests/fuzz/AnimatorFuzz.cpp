// Animation controllers: any file gives a controller or a DataError naming it; a controller
// that loads plays for a few long frames (catching up on every frame reached) in a world.

#include <string>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataError.h"
#include "engine/data/Resources.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const kw::ComponentRegistry& Registry() {
  static kw::ComponentRegistry registry;
  static const bool filled = [] {
    kw::ComponentRegistry& r = registry;
    kw::RegisterAnimComponents(r);
    kw::RegisterRenderComponents(r);
    return true;
  }();
  (void)filled;
  return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::LogCapture quiet;
  const std::string text(kwfuzz::Text(data, size));
  std::vector<std::string> parameters;
  try {
    const kw::AnimatorController c =
        kw::ParseAnimatorController(kw::ParseJsonText(text, "Animation/Fuzz.json"), "Animation/Fuzz.json");
    KW_FUZZ_CHECK(!c.clips.empty() && !c.states.empty());
    for (const kw::AnimationClip& clip : c.clips)
      KW_FUZZ_CHECK(clip.frameRate > 0 && clip.frameRate <= kw::kMaxFrameRate && !clip.frames.empty());
    for (const kw::AnimatorParameter& p : c.parameters) parameters.push_back(p.name);
  } catch (const kw::DataError& e) {
    KW_FUZZ_CHECK(e.file() == "Animation/Fuzz.json");
    return 0;
  }

  kwfuzz::WriteFile(kwfuzz::Scratch() / "Animation/Fuzz.json", text);
  kw::World world({.registry = &Registry(), .resourceRoots = {kwfuzz::Scratch(), KW_FIXTURES_DIR "/anim"}});
  kw::SceneObject& object = world.CreateObject("Animated");
  object.AddComponent<kw::SpriteRenderer>();
  object.AddComponent<kw::Animator>().controller = "Animation/Fuzz";
  kw::Animator& animator = *object.GetComponent<kw::Animator>();
  for (int frame = 0; frame < 6; ++frame) {
    world.Frame(0.25f);
    // Every parameter read back in every type, as game code reads them.
    for (const std::string& name : parameters)
      (void)(animator.GetBool(name) + animator.GetInteger(name) + animator.GetFloat(name));
  }
  KW_FUZZ_CHECK(animator.hasController());
  return 0;
}
