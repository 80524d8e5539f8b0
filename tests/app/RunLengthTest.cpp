#include "app/RunLength.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Time.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace {

TEST(RunLengthTest, FramesOfAFloatOfOneNthAreCountedExactly) {
  struct Case {
    double seconds;
    float frameTime;
    std::uint64_t frames;
  };
  // 1/60 is stored as 0.016666668: summed, it ends a frame short past 29 hours.
  const Case cases[] = {
      {600, 1.0f / 60, 36000},          {104400, 1.0f / 60, 6264000},  {1e7, 1.0f / 60, 600000000},
      {36000, 1.0f / 30, 1080000},      {1e7, 0.02f, 500000000},       {2, 0.3f, 7},
      {0, 1.0f / 60, 0},                {0.005, 1.0f / 60, 0},         {0.009, 1.0f / 60, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::FramesIn(c.seconds, kw::DecimalSeconds(c.frameTime)), c.frames)
        << c.seconds << " s of " << c.frameTime;
}

TEST(RunLengthTest, AConstantFrameTimeStopsAfterItsFramesAndAChangingOneByGameTime) {
  kw::ComponentRegistry registry;
  kw::World world({.registry = &registry});
  const double frame = kw::DecimalSeconds(1.0f / 60);
  app::RunLength length(1.0);
  int frames = 0;
  while (!length.StopsBefore(world, frame)) {
    world.Frame(frame);
    ++frames;
  }
  EXPECT_EQ(frames, 60);

  // Frames of 0.1 and 0.2 s by turns: game time 0.1, 0.3, ... 0.9, 1.0, and the next would
  // end 0.2 past the second.
  kw::World other({.registry = &registry});
  app::RunLength uneven(1.0);
  int unevenFrames = 0;
  for (double dt = 0.1; !uneven.StopsBefore(other, dt); dt = dt == 0.1 ? 0.2 : 0.1) {
    other.Frame(dt);
    ++unevenFrames;
  }
  EXPECT_EQ(unevenFrames, 7);
  EXPECT_NEAR(other.time().time, 1.0, 1e-9);

  // Frames past the world's clamp add a quarter second each: ten seconds are 40 of them.
  app::RunLength clamped(10.0);
  int clampedFrames = 0;
  while (!clamped.StopsBefore(world, 1.0)) ++clampedFrames;
  EXPECT_EQ(clampedFrames, 40);

  app::RunLength unlimited(std::nullopt);
  EXPECT_FALSE(unlimited.StopsBefore(world, frame));
}

}  // namespace
