/*
 * Walks a tower round a closed loop of way points and lets the player enter it from a HUD button.
 * FixedUpdate heads for the current point and, on arrival, either moves the index on or starts
 * Rest, which moves it on when the rest ends. Two independent flags hold the tower: the Rest
 * routine clears _isResting, while a timer in Update clears _isHurt. The trigger callbacks show
 * and hide the button, whose click runs EnterTower.
 */
#include "game/Entity/LightTower/LightTowerController.h"

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"
#include "game/Player/PlayerHealthController.h"
#include "game/UI/UIManager.h"
#include "game/Utilities/GameSound.h"

namespace {
constexpr float kUnmovable = 99999;
// "all" of the tower's animator.
constexpr int kRestEnds = 1;
constexpr int kTravelling = 2;
constexpr int kRestBegins = 3;
}  // namespace

void LightTowerController::Awake() {
  GameEntity::Awake();
  _moveToDestination = blackBoard.GetValue<std::function<void(kw::Vec2, float)>>("MoveToDestination");
  resistance = kUnmovable;
  _rigidbody = gameObject().GetComponent<kw::Body>();
  // The order of the children is the order of the route. Without the parent object _points stays
  // empty and the tower stays put.
  if (kw::SceneObject* wayPoints = world().Find("LightTowerWayPoint"))
    for (std::size_t i = 0; i < wayPoints->transform().childCount(); ++i) {
      kw::SceneObject& child = wayPoints->transform().GetChild(i)->gameObject();
      _points.push_back({&child, child.CompareTag("Stop")});
    }
  _animator = gameObject().GetComponentInChildren<kw::Animator>(true);
  _pointNode = 0;
}

void LightTowerController::Start() {
  if (UIManager* hud = UIManager::instance()) {
    _interactiveButton = hud->interactiveButtonTransform()[0];
    if (kw::SceneObject* button = _interactiveButton.get())
      if (auto* click = button->GetComponent<kw::Button>())
        click->onClick.AddListener(*this, [this] { EnterTower(); });
  }
  if (navMeshAgent) navMeshAgent->SetAvoidancePriority(0);
}

void LightTowerController::FixedUpdate() {
  if (_isResting || _isHurt || _points.empty()) return;
  SetAll(kTravelling);
  const WayPoint& target = _points[_pointNode];
  if (!target.point) return;
  const kw::Vec3 goal = target.point->transform().position();
  // Issued again on each step, so travel resumes by itself after a hit has called StopMove.
  _moveToDestination(kw::Vec2(goal.x, goal.y), speed);
  const kw::Vec3 at = transform().position();
  // Height is left out: from (1, 1) to a goal at (1.2, 1.1) is about 0.22, below 0.3, so the tower
  // has arrived.
  if (glm::length(kw::Vec2(at.x - goal.x, at.y - goal.y)) >= kArrival) return;
  if (target.isStop)
    StartRoutine(Rest());
  else
    NextPoint();
}

void LightTowerController::Update() {
  if (!_isHurt) return;
  _mRestTime += world().time().deltaTime;
  if (_mRestTime > restTime) _isHurt = false;
}

kw::Routine LightTowerController::Rest() {
  _isResting = true;
  SetAll(kRestBegins);
  co_await kw::WaitSeconds{restTime};
  _isResting = false;
  SetAll(kRestEnds);
  // FixedUpdate leaves the index alone at a stop. Without this step the tower would still be at
  // its goal and start the same rest again.
  NextPoint();
}

bool LightTowerController::OnHurt(GameEntity* attacker, kw::Vec2 /*direction*/, float /*damage*/) {
  if (!dynamic_cast<HugeTerrorEnemy*>(attacker)) return true;
  // Another hit restarts the count: with restTime 15, hits at 0 s and 10 s hold the tower until
  // about 25 s. A running Rest is not affected, so travel waits for whichever ends later.
  _mRestTime = 0;
  _isHurt = true;
  if (_rigidbody) _rigidbody->SetVelocity(kw::Vec2(0));
  blackBoard.GetValue<std::function<void()>>("StopMove")();
  return true;
}

void LightTowerController::OnTriggerEnter(kw::Collider& other) {
  if (other.gameObject().CompareTag("Player") && _isResting) ShowButton(true);
}

void LightTowerController::OnTriggerExit(kw::Collider& other) {
  // Hidden whether or not the tower still rests, so a button shown during a rest also goes when
  // the tower has walked on.
  if (other.gameObject().CompareTag("Player")) ShowButton(false);
}

void LightTowerController::EnterTower() {
  PlayerHealthController* player = world().FindObjectOfType<PlayerHealthController>();
  kw::SceneObject* inside = world().Find("TelePoint");
  // Both are found before anything changes, so a missing one leaves the player where they are.
  if (!player || !inside) return;
  // Switched off before the move so that the agent can't steer the player at the new place.
  if (player->navMeshAgent) player->navMeshAgent->SetEnabled(false);
  const kw::Vec3 there = inside->transform().position();
  PlaySound(world(), "Audio/TowerEnter");
  player->transform().SetPosition(there);
  SnapMainCamera(world(), there);
}

void SnapMainCamera(kw::World& world, kw::Vec3 at) {
  kw::SceneObject* camera = world.FindWithTag("MainCamera");
  if (!camera) return;
  const float depth = camera->transform().position().z;  // the camera keeps its distance
  camera->transform().SetPosition(kw::Vec3(at.x, at.y, depth));
  // A following camera would glide there from where it was.
  if (auto* view = camera->GetComponent<kw::Camera>()) view->Snap();
}

void LightTowerController::NextPoint() {
  // With four points, index 3 goes to (3 + 1) % 4 = 0. The check avoids a modulo by zero.
  if (!_points.empty()) _pointNode = (_pointNode + 1) % _points.size();
}

void LightTowerController::SetAll(int value) {
  if (_animator) _animator->SetInteger("all", value);
}

void LightTowerController::ShowButton(bool shown) {
  if (kw::SceneObject* button = _interactiveButton.get()) button->SetActive(shown);
}
