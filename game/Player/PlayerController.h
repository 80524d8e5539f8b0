#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class Body;
class Joystick;
class SceneObject;
}  // namespace kw

// Turns the joystick (or, while it rests, the keyboard) into a push on the player's body,
// feeds the stick's and the flame's animators and mirrors the sprite to face left or right.
class PlayerController : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<PlayerController>& t) {
    t.Field("moveSpeed", &PlayerController::moveSpeed)
        .Field("moveSpeedMulti", &PlayerController::moveSpeedMulti)
        .Field("fire", &PlayerController::fire)
        .Field("body", &PlayerController::body);
  }

  // One movement step; runs every physics step.
  void Move();
  // "isMoving" on `body`, then on `fire`.
  void playCartoon(float ad, float ws);

  // Degrees counter-clockwise from straight up, in [0, 360): up 0, left 90, down 180,
  // right 270; 0 for no direction.
  static float AngleFromUp(kw::Vec2 direction);

  void Awake() override;
  void FixedUpdate() override { Move(); }

  float moveSpeed = 1;
  // The speed-up prop raises it to 1.3 for a while.
  float moveSpeedMulti = 1;
  kw::Handle<kw::Animator> fire;
  kw::Handle<kw::Animator> body;
  // True while the player faces left; written only by Move.
  bool isFlipped = false;

 private:
  kw::Vec2 ReadDirection() const;
  // A footstep every kStepLength walked while the player pushes on.
  void Footsteps(bool moving);

  kw::Handle<kw::Body> _rigidbody;
  kw::Handle<kw::SceneObject> _spriteTransform;
  kw::Handle<kw::Joystick> _joystick;
  float _walkedSinceStep = 0;
  int _steps = 0;
};
