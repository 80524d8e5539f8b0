/*
 * Works out each frame which pose the camera shows and converts between that pose, clip space and
 * screen pixels. LateUpdate advances the camera's own follow pose, lets the active group camera
 * replace it, and blends whenever the one in charge changes. The result goes through Show, which
 * stores it for the projection and moves the transform.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GroupCamera.h"
#include "engine/scene/World.h"

namespace kw {

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("ambient", &Camera::ambient)
      .Field("follow", &Camera::follow)
      .Field("followOffset", &Camera::followOffset)
      .Field("followSmoothTime", &Camera::followSmoothTime)
      .Field("blendTime", &Camera::blendTime);
}

Camera* Camera::Main(const World& world) {
  Camera *first = nullptr, *tagged = nullptr;
  world.ForEachObjectOfType<Camera>([&](Camera& c) {
    // The visit runs over every camera, so once a tagged one is found the rest are skipped here.
    if (tagged || !c.isActiveAndEnabled()) return;
    if (c.gameObject().CompareTag("MainCamera")) tagged = &c;
    if (!first) first = &c;
  });
  return tagged ? tagged : first;
}

// The size is half the height: size 5 at aspect 2 spans 20 by 10 units.
glm::mat4 Camera::ViewProjection() const {
  const float h = shown_.size, w = h * aspect_;
  const Vec2 c = shown_.centre;
  return glm::ortho(c.x - w, c.x + w, c.y - h, c.y + h, -1000.0f, 1000.0f);
}

Vec2 Camera::ScreenToWorld(Vec2 pixel, Vec2 screenSize) const {
  // Pixel y grows downwards and world y upwards, hence the flip: pixel (0, 0) becomes (-1, 1), the
  // top-left corner.
  const Vec2 ndc(pixel.x / screenSize.x * 2 - 1, 1 - pixel.y / screenSize.y * 2);
  return shown_.centre + ndc * Vec2(shown_.size * aspect_, shown_.size);
}

GroupCamera* Camera::ActiveGroupCamera() const {
  GroupCamera* best = nullptr;
  world().ForEachObjectOfType<GroupCamera>([&](GroupCamera& g) {
    // The strict comparison lets the first visited win among equal priorities.
    if (g.isActiveAndEnabled() && (!best || g.priority > best->priority)) best = &g;
  });
  return best;
}

// Runs even while a group camera is in charge, so the follow pose is current when control returns.
// Without a target the centre stays put.
CameraPose Camera::FollowPose(float dt) {
  own_.size = orthographicSize;
  if (const SceneObject* target = follow.get()) {
    const Vec3 p = target->transform().position();
    own_.centre = SmoothDamp(own_.centre, Vec2(p.x, p.y) + followOffset, followVelocity_, followSmoothTime, dt);
  }
  return own_;
}

void Camera::Show(CameraPose pose) {
  shown_ = pose;
  const Vec3 p = transform().position();
  // Keeps the transform's own z; only x and y follow the view.
  transform().SetPosition({pose.centre.x, pose.centre.y, p.z});
}

void Camera::Snap() {
  const Vec3 p = transform().position();
  own_.centre = {p.x, p.y};
  if (const SceneObject* target = follow.get()) {
    const Vec3 t = target->transform().position();
    own_.centre = Vec2(t.x, t.y) + followOffset;
  }
  followVelocity_ = Vec2(0);
  own_.size = orthographicSize;
  GroupCamera* group = ActiveGroupCamera();
  inCharge_ = group;
  groupInCharge_ = group != nullptr;
  blend_ = CameraBlend();
  // A time step of 0 asks the group for its pose without letting time pass.
  Show(group ? group->Advance(own_, aspect_, 0) : own_);
}

void Camera::LateUpdate() {
  const float dt = world().time().deltaTime;
  const CameraPose own = FollowPose(dt);
  GroupCamera* group = ActiveGroupCamera();
  const CameraPose live = group ? group->Advance(own, aspect_, dt) : own;
  // The flag catches a change between a group and none, the handle one group replacing another.
  const bool switched = (group != nullptr) != groupInCharge_ || (group && !inCharge_.Refers(group));
  if (switched) {
    // shown_ still holds the last frame's pose, so a switch in the middle of a blend continues
    // from what was on screen.
    blend_.Start(shown_, blendTime);
    inCharge_ = group;
    groupInCharge_ = group != nullptr;
  }
  Show(blend_.Apply(live, dt));
}

}  // namespace kw
