#pragma once

#include <cstdint>

namespace kw {

// The clocks of one running world. Game time is scaled by timeScale; real time is not.
struct Time {
  float deltaTime = 0;          // this frame's game time; the physics step inside physics steps
  float unscaledDeltaTime = 0;  // this frame's real time
  float fixedDeltaTime = 0.02f; // physics step
  float time = 0;               // game time since the world started
  double realtimeSinceStartup = 0;
  float timeScale = 1;
  int targetFrameRate = 60;     // frames per second the window backend aims for; <= 0: as fast as possible
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;
  float maximumDeltaTime = 0.25f;  // longer frames are clamped (the game slows rather than jumps)
  int maxFixedStepsPerFrame = 5;
};

}  // namespace kw
