#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace kw {

// Where a camera looks: the centre of the view and half its height in world units.
struct CameraPose {
  Vec2 centre{0};
  float size = 5;
};

struct FramedTarget {
  Vec2 position{0};
  float radius = 1;
  float weight = 1;
};

struct GroupFraming {
  float padding = 1;  // world units kept free around the group
  float minSize = 2;
  float maxSize = 20;
};

// The pose that shows every target (a circle of radius x weight; weight 0 leaves it out) in a
// view of the given width/height aspect: centred on their bounding box, just large enough with
// the padding, within the size limits. Nothing when no target counts.
std::optional<CameraPose> FrameTargets(const std::vector<FramedTarget>& targets, float aspect,
                                       const GroupFraming& framing);

// Critically damped approach of `target`, reaching it in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float dt);

// A smooth (ease in and out) blend from a fixed pose to a moving live pose.
class CameraBlend {
 public:
  void Start(CameraPose from, float duration);
  // Advances the blend by dt and gives the pose to show; the live pose once it is over.
  CameraPose Apply(CameraPose live, float dt);
  bool active() const { return elapsed_ < duration_; }

 private:
  CameraPose from_;
  float duration_ = 0;
  float elapsed_ = 0;
};

}  // namespace kw
