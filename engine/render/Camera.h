#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/CameraRig.h"
#include "engine/scene/Behaviour.h"

namespace kw {

class GroupCamera;
class SceneObject;
class World;

// The orthographic camera the world is drawn through. On its own it follows `follow`
// smoothly; while a GroupCamera is active it shows that camera's framing instead, blending
// between the two over `blendTime` seconds. It moves its own transform to the view's centre.
class Camera : public Behaviour {
 public:
  static void Reflect(TypeBuilder<Camera>& t);

  float orthographicSize = 5;  // half the view height in world units, when following
  Color backgroundColor{0.02f, 0.025f, 0.05f, 1};
  // The night: the light on lit sprites where no Light2D reaches (1 shows them as drawn).
  Color ambient{0.05f, 0.06f, 0.1f, 1};
  Handle<SceneObject> follow;
  Vec2 followOffset{0};
  float followSmoothTime = 0.15f;
  float blendTime = 0.5f;

  // What is shown this frame.
  CameraPose pose() const { return shown_; }
  // Width / height of the screen; the renderer keeps it up to date.
  float aspect() const { return aspect_; }
  void SetAspect(float aspect) { aspect_ = aspect; }
  // World to clip space for the shown pose.
  glm::mat4 ViewProjection() const;
  // A point in screen pixels (origin top-left) of a screen of `screenSize` pixels, in the world.
  Vec2 ScreenToWorld(Vec2 pixel, Vec2 screenSize) const;
  // Jumps to where the rig wants to be, without smoothing or blending.
  void Snap();

  // The camera the world is drawn through: the first active one tagged "MainCamera", else
  // the first active one; nullptr when there is none.
  static Camera* Main(const World& world);

  void Start() override { Snap(); }
  void LateUpdate() override;

 private:
  CameraPose FollowPose(float dt);
  GroupCamera* ActiveGroupCamera() const;
  void Show(CameraPose pose);

  float aspect_ = 16.0f / 9.0f;
  CameraPose own_;
  Vec2 followVelocity_{0};
  CameraPose shown_;
  Handle<GroupCamera> inCharge_;
  bool groupInCharge_ = false;
  CameraBlend blend_;
};

}  // namespace kw
