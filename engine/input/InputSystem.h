#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Controls.h"
#include "engine/input/InputState.h"
#include "engine/scene/System.h"

namespace kw {

class World;

// The world's input: an InputState that advances at the start of every frame, before any
// behaviour step. The window backend, the scripted-run tooling and tests feed it.
//
// Its controls are the project's table (the resource "Settings/Controls", else the engine's
// own actions) with the player's choices from the preference store (key "Controls") on top;
// a kept choice that cannot be taken falls back to the default with a warning in the log.
class InputSystem final : public System, public InputState {
 public:
  // The world's input, added on first use.
  static InputSystem& Of(World& world);

  // The project's table, before the player's choices.
  const Controls& defaultControls() const { return defaults_; }

  // The player chooses `control` for `action`: kept in the preference store. What is wrong
  // when it cannot be taken (the control is taken by another action of its group).
  std::optional<std::string> Choose(std::string_view action, const Control& control);
  // Back to the project's table.
  void ResetControls();

  void BeginFrame(World& world) override;

  static constexpr const char* kPrefsKey = "Controls";

 private:
  void LoadControls(World& world);
  void KeepChoices();

  World* world_ = nullptr;
  Controls defaults_ = Controls::EngineDefaults();
};

}  // namespace kw
