#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

struct Sound {
  std::string name;  // file name without ".wav"; the resource path is "Audio/<name>"
  Signal samples;
  bool loop = false;
};

// Every sound of the game, the same samples on every run.
std::vector<Sound> MakeAllSounds();

Signal FlameLoop();
Signal PickUp();
Signal Throw();
Signal Hit();
Signal Death();
Signal CaptionSwell();
Signal NightLoop();

}  // namespace soundgen
