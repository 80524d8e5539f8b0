/*
 * Gives entities their shared life cycle: set-up, hits, a blinking period without damage, death
 * and movement. Damage enters through Hurt, where OnHurt may take over the hit; otherwise
 * InvincibleRoutine shields the entity for a while, and a fatal hit starts DestroySelf, which
 * dissolves the sprite and deactivates the object. The object is not destroyed, so OnEnable has to
 * undo the traces of an earlier death. The flags _isInvisible and isDying tie these steps
 * together, as Hurt ignores hits while either is set.
 */
#include "game/GameEntity.h"

#include <functional>
#include <glm/geometric.hpp>

#include "engine/nav/NavAgent.h"
#include "engine/physics/Body.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "game/Utilities/FsmManager.h"
#include "game/Utilities/GameSound.h"

namespace {
int SlashId() {
  static const int id = kw::PropertyToID("_isSlash");
  return id;
}
constexpr float kKnockBack = 5;
constexpr float kFlashSeconds = 0.05f;
constexpr float kBlinkAlpha = 0.7f;
constexpr float kBlinkHalfSeconds = 0.2f;
constexpr float kDissolveSeconds = 1.8f;
constexpr float kDeathSeconds = 2;
}  // namespace

GameEntity::GameEntity() : _dissolveValueId(kw::PropertyToID("_Value")) {}

// False lets Hurt go on; an override that returns true ends the hit there, with no damage, push or
// sound.
bool GameEntity::OnHurt(GameEntity* /*attacker*/, kw::Vec2 /*direction*/, float /*damage*/) { return false; }

void GameEntity::Awake() {
  // Health is filled here and not in OnEnable, so an entity switched on again keeps its old value
  // unless someone refills it, as GameManager::Respawn does.
  mHp = maxHp;
  fsmManager = &gameObject().AddComponent<FsmManager>();
  auto& agent = gameObject().AddComponent<kw::NavAgent>();
  agent.SetUpdateRotation(false);
  navMeshAgent = &agent;
  rigidbody = gameObject().GetComponent<kw::Body>();
  spriteRenderer = gameObject().GetComponentInChildren<kw::SpriteRenderer>(true);

  blackBoard.SetValue("navMeshAgent", &agent);
  blackBoard.SetValue("MoveToDestination",
                      std::function<void(kw::Vec2, float)>([this](kw::Vec2 destination, float speed) {
                        MoveToDestination(destination, speed);
                      }));
  blackBoard.SetValue("StopMove", std::function<void()>([this] { StopMove(); }));
  agent.SetRadius(radius);
  if (!walks()) agent.SetEnabled(false);
}

void GameEntity::OnEnable() {
  isDying = false;
  // An earlier death leaves the dissolve value at 1, which would carry over into the new life.
  if (spriteRenderer) spriteRenderer->material().SetFloat(_dissolveValueId, 0);
  StartRoutine(InvincibleRoutine());
}

void GameEntity::LateUpdate() {
  const kw::Vec3 p = transform().position();
  // Depth follows height: at y = 3 with zOffset = 0.5, z becomes 3.5. The test avoids writing an
  // unchanged position every frame.
  if (p.z != p.y + zOffset) transform().SetPosition(kw::Vec3(p.x, p.y, p.y + zOffset));
#ifndef NDEBUG
  kw::DebugDraw::DrawLine(world(), transform().position(), transform().position() + kw::Vec3(0, zOffset, 0));
#endif
}

void GameEntity::Hurt(GameEntity* attacker, kw::Vec2 direction, float damage) {
  if (_isInvisible || isDying) return;
  if (OnHurt(attacker, direction, damage)) return;
  if (gameObject().activeInHierarchy()) StartRoutine(InvincibleRoutine());
  mHp -= damage;
  // A unit direction with resistance 2 gives an impulse of 5 / 2 = 2.5; resistance must not be 0.
  if (rigidbody) rigidbody->AddForce(direction * kKnockBack / resistance, kw::ForceMode::Impulse);
  const kw::Vec2 here(transform().position());
  if (mHp > 0) {
    PlaySoundAt(world(), hurtSound, here);
    return;
  }
  PlaySoundAt(world(), dieSound, here);
  // OnDie runs while isDying is still false, and before the dissolve begins.
  OnDie();
  isDying = true;
  if (gameObject().activeInHierarchy()) StartRoutine(DestroySelf());
}

kw::Routine GameEntity::InvincibleRoutine() {
  _isInvisible = true;
  StopBlink();  // a period restarted by re-enabling must not leave the old blink running
  if (kw::SpriteRenderer* sprite = spriteRenderer.get()) {
    sprite->material().SetInt(SlashId(), 1);
    kw::Handle<kw::SpriteRenderer> target(sprite);
    auto alpha = [target] { return target ? target->alpha() : 1.0f; };
    auto setAlpha = [target](float a) {
      if (target) target->SetAlpha(a);
    };
    auto& tweens = world().tweens();
    _sequence = tweens.NewSequence(target);
    _sequence.Append(tweens.To(target, alpha, setAlpha, kBlinkAlpha, kBlinkHalfSeconds))
        .Append(tweens.To(target, alpha, setAlpha, 1.0f, kBlinkHalfSeconds))
        .SetLoops(-1);
  }
  // The shield lasts the flash plus invisibleTime: 1 s of the latter makes 1.05 s in all. The
  // blink loops endlessly, so it has to be stopped explicitly afterwards.
  co_await kw::WaitSeconds{kFlashSeconds};
  if (spriteRenderer) spriteRenderer->material().SetInt(SlashId(), 0);
  co_await kw::WaitSeconds{invisibleTime};
  StopBlink();
  if (spriteRenderer) spriteRenderer->SetAlpha(1);
  _isInvisible = false;
}

void GameEntity::StopBlink() {
  _sequence.Complete();
  _sequence.Kill();
  _sequence = {};
}

kw::Routine GameEntity::DestroySelf() {
  kw::Handle<GameEntity> self(this);
  if (kw::SpriteRenderer* sprite = spriteRenderer.get()) {
    kw::Handle<kw::SpriteRenderer> target(sprite);
    const int id = _dissolveValueId;
    world().tweens().To(
        target, [target, id] { return target ? target->material().GetFloat(id) : 1.0f; },
        [target, id](float v) {
          if (target) target->material().SetFloat(id, v);
        },
        1.0f, kDissolveSeconds);
  }
  // The dissolve takes 1.8 s, so it is finished 0.2 s before the object goes. The handle is tested
  // because the entity may be gone after the wait.
  co_await kw::WaitSeconds{kDeathSeconds};
  if (self) self->gameObject().SetActive(false);
}

void GameEntity::MoveToDestination(kw::Vec2 destination, float speed) {
  if (!navMeshAgent) return;
  // StopMove may have halted the agent, so it is resumed before it gets a new destination.
  navMeshAgent->Resume();
  navMeshAgent->SetSpeed(speed);
  navMeshAgent->SetDestination(destination);
}

void GameEntity::StopMove() {
  if (navMeshAgent) navMeshAgent->Stop();
}

bool ArrivedAsNearAsItCan(const kw::NavAgent* agent, kw::Vec2 position, kw::Vec2 target, float within) {
  if (glm::distance(position, target) < within) return true;
  // A pending path is ruled out before hasPath is asked, or a path still being computed would pass
  // for an unreachable target.
  if (!agent || !agent->isActiveAndEnabled() || agent->pathPending()) return false;
  if (!agent->hasPath()) return true;  // nowhere on the mesh to set out for
  constexpr float kStill = 0.05f;  // units per second
  // Covers a path that ends short of the target: with within = 1 and a target 3 units off behind a
  // wall, 0.4 left on the path and no speed count as arrived.
  return agent->remainingDistance() < within && glm::length(agent->velocity()) < kStill;
}
