#pragma once

#include "engine/input/InputState.h"
#include "engine/scene/System.h"

namespace kw {

class World;

// The world's input: an InputState that advances at the start of every frame, before any
// behaviour step. The window backend, the scripted-run tooling and tests feed it.
class InputSystem final : public System, public InputState {
 public:
  // The world's input, added on first use.
  static InputSystem& Of(World& world);

  void BeginFrame(World& world) override;
};

}  // namespace kw
