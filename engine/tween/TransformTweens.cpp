/*
 * Builds tweens for a transform's local position, scale and rotation by giving the runner a
 * getter, a setter and an end value. The calls hold no state of their own.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenRunner.h"

namespace kw {
namespace {

Handle<Object> TargetOf(Transform& transform) {
  return Handle<SceneObject>(transform.gameObject());
}

}  // namespace

TweenHandle DoLocalMove(TweenRunner& tweens, Transform& transform, Vec3 to, float duration) {
  // The closures keep this raw pointer, so the tween's target has to be the scene object:
  // TweenBase checks that handle before it plays and stops once the object is gone.
  Transform* t = &transform;
  return tweens.To(
      TargetOf(transform), [t] { return t->localPosition(); },
      [t](Vec3 p) { t->SetLocalPosition(p); }, to, duration);
}

TweenHandle DoScale(TweenRunner& tweens, Transform& transform, Vec3 to, float duration) {
  Transform* t = &transform;
  return tweens.To(
      TargetOf(transform), [t] { return t->localScale(); }, [t](Vec3 s) { t->SetLocalScale(s); },
      to, duration);
}

TweenHandle DoScale(TweenRunner& tweens, Transform& transform, float to, float duration) {
  return DoScale(tweens, transform, Vec3(to), duration);
}

TweenHandle DoLocalRotate(TweenRunner& tweens, Transform& transform, Vec3 degrees, float duration) {
  Transform* t = &transform;
  // Plain interpolation from 350 to 10 degrees would turn back through 340 degrees instead of 20
  // forward.
  return tweens.RotateTo(
      TargetOf(transform), [t] { return t->localEulerAngles(); },
      [t](Vec3 e) { t->SetLocalEulerAngles(e); }, degrees, duration);
}

}  // namespace kw
