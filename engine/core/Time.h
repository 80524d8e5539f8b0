#pragma once

#include <charconv>
#include <cstdint>

namespace kw {

// The clocks of one running world. Game time is scaled by timeScale; real time is not.
struct Time {
  float deltaTime = 0;          // this frame's game time; the physics step inside physics steps
  float unscaledDeltaTime = 0;  // this frame's real time
  float fixedDeltaTime = 0.02f; // physics step
  double time = 0;              // game time since the world started, summed exactly
  double realtimeSinceStartup = 0;
  float timeScale = 1;
  int targetFrameRate = 60;     // frames per second the window backend aims for; <= 0: as fast as possible
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;
  float maximumDeltaTime = 0.25f;  // longer frames are clamped (the game slows rather than jumps)
  int maxFixedStepsPerFrame = 5;
};

// The seconds a float was written as: 0.02f holds 0.0199999995529651641845703125, and 50
// frames of it should still add up to one second. Frame times given as floats go through this.
inline double DecimalSeconds(float seconds) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, seconds);
  double out = seconds;
  std::from_chars(text, written.ptr, out);
  return out;
}

}  // namespace kw
