#pragma once

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

class PlayerController;

// Carries out the speed-up prop: "PlayerSpeedUpFor10Sec" makes the player's push 1.3 times
// as strong for 10 s. Every use runs on its own; nothing is extended or cancelled.
class PropManager : public kw::Behaviour {
 public:
  // Listener of "PlayerSpeedUpFor10Sec".
  void PlayerSpeedUp();
  kw::Routine PlayerSpeedUpInternal();

  void Awake() override;

 private:
  kw::Handle<PlayerController> _player;
};
