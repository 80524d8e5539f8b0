#pragma once

#include <cstdint>
#include <optional>

namespace kw {
class World;
}

namespace app {

// When a run of --seconds T ends: with the frame that brings game time nearest to T (the
// frame after it would end more than half a frame past T). While every frame adds the same
// game time (its length, clamped and scaled as the world does) the frames are counted as
// integers, and a frame time that is a float of 1/n seconds
// (1/60 is stored as 0.016666668) counts as exactly 1/n, so the run is exact at any length:
// --seconds 104400 is 6264000 frames of 1/60 s. Frames of changing length (a real clock, a
// replayed window) sum their game time as the world does.
class RunLength {
 public:
  explicit RunLength(std::optional<double> seconds) : seconds_(seconds) {}

  // Called before each frame of `dt` seconds; true when the run ends before it, else the
  // frame is counted.
  bool StopsBefore(const kw::World& world, double dt);

 private:
  std::optional<double> seconds_;
  std::uint64_t frames_ = 0;
  double frameTime_ = 0;
  bool constant_ = true;
};

// The frames of `frameTime` seconds (1/n when it is a float of 1/n) nearest to `seconds`.
std::uint64_t FramesIn(double seconds, double frameTime);

}  // namespace app
