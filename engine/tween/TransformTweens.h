#pragma once

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace kw {

class Transform;
class TweenRunner;

// Tweens of a transform's local placement; their target is the transform's scene object.
TweenHandle DoLocalMove(TweenRunner& tweens, Transform& transform, Vec3 to, float duration);
TweenHandle DoScale(TweenRunner& tweens, Transform& transform, Vec3 to, float duration);
// The same scale on all three axes.
TweenHandle DoScale(TweenRunner& tweens, Transform& transform, float to, float duration);
// Local Euler angles in degrees, the short way round; with SetRelative, `degrees` is added
// to the current angles.
TweenHandle DoLocalRotate(TweenRunner& tweens, Transform& transform, Vec3 degrees, float duration);

}  // namespace kw
