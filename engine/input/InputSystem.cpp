/*
 * Ties the input state to a world: it loads the project's control table, lays the player's stored
 * choices over it and starts each input frame. The project table stays in defaults_ while the
 * controls in use are set separately, so choices can be compared with it, stored as differences
 * and reset.
 */
#include "engine/input/InputSystem.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/data/DataError.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"

namespace kw {

namespace {

constexpr std::string_view kTableResource = "Settings/Controls";

}  // namespace

InputSystem& InputSystem::Of(World& world) {
  if (auto* input = world.GetSystem<InputSystem>()) return *input;
  InputSystem& input = world.AddSystem<InputSystem>();
  input.LoadControls(world);
  return input;
}

void InputSystem::LoadControls(World& world) {
  world_ = &world;
  // A missing table is no error; like an unreadable one, it leaves defaults_ as it was.
  if (world.resources().FindFile(kTableResource, ".json")) {
    try {
      const auto table = world.resources().RequireJson(kTableResource);
      std::string error;
      if (auto controls = Controls::FromJson(*table, &error))
        defaults_ = std::move(*controls);
      else
        Log::Error(std::string(kTableResource) + ".json: " + error + "; the engine's own keys are used");
    } catch (const DataError& e) {
      Log::Error(std::string(e.what()) + "; the engine's own keys are used");
    }
  }
  Controls controls = defaults_;
  if (const Prefs* prefs = world.prefs(); prefs && prefs->HasKey(kPrefsKey)) {
    std::vector<std::string> warnings;
    controls = Controls::WithChoices(defaults_, prefs->GetString(kPrefsKey), &warnings);
    for (const std::string& warning : warnings) Log::Warning(warning);
  }
  SetControls(std::move(controls));
}

std::optional<std::string> InputSystem::Choose(std::string_view action, const Control& control) {
  // Works on a copy, so a refused choice neither changes the controls nor lets go of held actions.
  Controls changed = controls();
  if (auto refused = changed.Assign(action, control)) return refused;
  SetControls(std::move(changed));
  KeepChoices();
  return std::nullopt;
}

void InputSystem::ResetControls() {
  SetControls(defaults_);
  KeepChoices();
}

void InputSystem::KeepChoices() {
  Prefs* prefs = world_ ? world_->prefs() : nullptr;
  if (!prefs) return;
  // With nothing stored, the next LoadControls takes the project's table as it then is.
  if (controls() == defaults_)
    prefs->DeleteKey(kPrefsKey);
  else
    prefs->SetString(kPrefsKey, controls().ChoicesText(defaults_));
}

void InputSystem::BeginFrame(World& world) { AdvanceFrame(world.time().frameCount); }

}  // namespace kw
