/*
 * Every physics step reads one direction and spends it on all that moves or shows the player: the
 * animators' angle and moving flag, the footsteps, the force on the body and the mirrored sprite.
 * That direction is either zero or of length one, so the strength of the push comes from the speed
 * fields alone, not from how far a stick is tilted. Awake looks up the joystick, the body and the
 * sprite once; later steps pass over whichever is absent.
 */
#include "game/Player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/dialogue/DialogueBox.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Body.h"
#include "engine/scene/World.h"
#include "engine/ui/Joystick.h"
#include "game/Utilities/GameSound.h"

namespace {

constexpr float kStepLength = 0.55f;
// Left and right feet sound a little apart.
constexpr float kStepPitches[] = {0.93f, 1.07f};

// Very short vectors become exactly zero instead of being divided by almost nothing, so Move can
// compare the components with 0.
kw::Vec2 Normalised(kw::Vec2 v) {
  const float length = glm::length(v);
  return length > 0.00001f ? v / length : kw::Vec2(0);
}

}  // namespace

void PlayerController::Awake() {
  _joystick = world().FindObjectOfType<kw::Joystick>();
  _rigidbody = gameObject().GetComponent<kw::Body>();
  if (kw::Transform* sprite = transform().Find("PlayerSprite"); sprite && sprite->childCount() > 0)
    _spriteTransform = &sprite->GetChild(0)->gameObject();
}

kw::Vec2 PlayerController::ReadDirection() const {
  kw::Vec2 direction(0);
  if (kw::IsDialogueOpen(world())) return direction;  // the player listens
  const kw::Joystick* stick = _joystick.get();
  if (stick) direction = Normalised(kw::Vec2(stick->Horizontal(), stick->Vertical()));
  const auto& input = kw::InputSystem::Of(world());
  // The gamepad's stick is a second joystick, with the on-screen one's dead zone.
  if (glm::dot(direction, direction) < 1e-10f) {
    const kw::Vec2 pad = input.padStick();
    if (glm::length(pad) >= (stick ? stick->deadZone : kw::Joystick::kDefaultDeadZone)) direction = Normalised(pad);
  }
  // Keys count only while both sticks rest. Axes of (1, 1) become about (0.71, 0.71), so a
  // diagonal pushes no harder than a straight line.
  if (glm::dot(direction, direction) < 1e-10f)
    direction = Normalised(kw::Vec2(input.GetAxisRaw("Horizontal"), input.GetAxisRaw("Vertical")));
  return direction;
}

float PlayerController::AngleFromUp(kw::Vec2 direction) {
  const kw::Vec2 up(0, 1);
  const float lengths = glm::length(direction) * glm::length(up);
  if (lengths < 1e-15f) return 0;
  // Rounding can carry the quotient just past 1, where acos gives NaN; hence the clamp.
  float angle = std::acos(std::clamp(glm::dot(direction, up) / lengths, -1.0f, 1.0f)) * 57.29578f;
  // acos covers only 0 to 180, so the side comes from the sign of the cross product of up and
  // direction, which is -x: (1, 0) gives 90, then -90, then 270.
  if (direction.y * 0 - direction.x * 1 < 0) angle = -angle;
  return angle < 0 ? angle + 360 : angle;
}

void PlayerController::Move() {
  const kw::Vec2 direction = ReadDirection();
  const float angle = AngleFromUp(direction);
  if (body) body->SetFloat("Angle", angle);
  if (fire) fire->SetFloat("Angle", angle);
  playCartoon(direction.x, direction.y);
  Footsteps(direction.x != 0 || direction.y != 0);

  if (_rigidbody) _rigidbody->AddForce(direction * (moveSpeed * moveSpeedMulti));

  // With x at 0, as when walking straight up or resting, neither line applies and the last facing
  // stays.
  if (direction.x < 0) isFlipped = true;
  if (direction.x > 0) isFlipped = false;
  if (kw::SceneObject* sprite = _spriteTransform.get())
    sprite->transform().SetLocalEulerAngles(kw::Vec3(0, isFlipped ? 180 : 0, 0));
}

void PlayerController::Footsteps(bool moving) {
  if (!moving || !_rigidbody) {
    _walkedSinceStep = kStepLength * 0.6f;  // the first step comes soon after setting off
    return;
  }
  // Measured from the body's real velocity, so pushing without getting anywhere adds nothing.
  // Starting from 0.33, the first sound comes after 0.22 walked.
  _walkedSinceStep += glm::length(_rigidbody->velocity()) * world().time().deltaTime;
  if (_walkedSinceStep < kStepLength) return;
  _walkedSinceStep = 0;
  PlaySound(world(), "Audio/Step", 0.6f, kStepPitches[_steps++ % 2]);
}

void PlayerController::playCartoon(float ad, float ws) {
  const bool moving = ad != 0 || ws != 0;
  if (body) body->SetBool("isMoving", moving);
  if (fire) fire->SetBool("isMoving", moving);
}
