#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

struct Sound {
  std::string name;  // file name without ".wav"; the resource path is "Audio/<name>"
  Signal samples;
  bool loop = false;
  // Written at kSampleRate / rateDivisor (1, 2 or 4), so long sounds and dark ones with
  // little above 5 or 2.5 kHz stay small.
  int rateDivisor = 1;
};

// Every sound of the game, the same samples on every run.
std::vector<Sound> MakeAllSounds();

// The player (PlayerSounds.cpp).
Signal Step();
Signal PickUp();
Signal PackageFull();
Signal Throw();
Signal Hit();
Signal HitStone();
Signal HitStick();
Signal HitSpear();
Signal PlayerHurt();
Signal Burn();
Signal Discard();
Signal SpeedUp();
Signal Death();
Signal Respawn();
Signal FeedSpark();
Signal TowerEnter();

// The interface (UiSounds.cpp).
Signal Tap();
Signal Select();
Signal PanelOpen();
Signal PanelClose();
Signal DialogueAdvance();

// Enemies and world entities (EnemySounds.cpp).
Signal BushStrike();
Signal BushHurt();
Signal BushDie();
Signal TerrorCharge();
Signal TerrorDash();
Signal TerrorHurt();
Signal TerrorDie();
Signal WoodHurt();
Signal WoodDie();
Signal WoodEat();
Signal TreeKnock();

// Captions and endings (Music.cpp); the loops (Loops.cpp).
Signal CaptionSwell();
Signal EndingA();
Signal EndingB();
Signal FlameLoop();
Signal NightLoop();

}  // namespace soundgen
