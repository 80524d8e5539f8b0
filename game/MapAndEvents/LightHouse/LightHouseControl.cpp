#include "game/MapAndEvents/LightHouse/LightHouseControl.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace {
constexpr int kSetsOff = 1;
constexpr int kMoving = 2;
constexpr int kStops = 3;
}  // namespace

void LightHouseControl::Awake() {
  animator = gameObject().GetComponentInChildren<kw::Animator>(true);
  LightHouseMotor = gameObject().GetComponent<Motor>();
  LightHouseLine = gameObject().GetComponent<MoveLine>();
}

void LightHouseControl::Update() {
  moves();
  // The flag is read again after unstillCourse, so the frame that clears it already counts towards
  // runTime, while the first step of travel comes a frame later.
  if (LightHouseStatus.ifStill) unstillCourse();
  if (!LightHouseStatus.ifStill) stillCourse();
}

// The body moves at physics steps only, so the travel is done there: a frame-by-frame ease
// would start every frame from where the last physics step left the body and cover more ground
// the fewer frames there are.
void LightHouseControl::FixedUpdate() {
  if (!LightHouseStatus.ifStill) MoveCourse();
}

void LightHouseControl::moves() {
  if (LightHouseStatus.ifStill) return;
  SetAll(kMoving);
}

void LightHouseControl::MoveCourse() {
  MoveLine* line = LightHouseLine.get();
  // A course without waypoints, or a nowPoint outside it, goes nowhere.
  if (!line || nowPoint < 0 || static_cast<std::size_t>(nowPoint) >= line->waypoints.size()) return;
  kw::SceneObject* point = line->waypoints[nowPoint].get();
  if (!point) return;
  const kw::Vec3 t = point->transform().position();
  // The distance includes z although the motor is given only x and y, so a difference in depth
  // counts towards ifArrive too.
  if (glm::length(transform().position() - t) > ifArrive) {
    if (Motor* motor = LightHouseMotor.get()) motor->MoveTo(kw::Vec2(t.x, t.y));
  } else {
    // Wraps to the start: with 4 waypoints, index 3 gives (3 + 1) % 4 = 0. No step is taken in
    // this frame.
    nowPoint = static_cast<int>((nowPoint + 1) % line->waypoints.size());
  }
}

void LightHouseControl::stillCourse() {
  runTime += world().time().deltaTime;
  if (runTime <= dalayTime) return;
  LightHouseStatus.Still();
  SetAll(kStops);
  runTime = 0;
}

void LightHouseControl::unstillCourse() {
  stiilTime += world().time().deltaTime;
  if (stiilTime <= KeepingTime) return;
  LightHouseStatus.UnStill();
  SetAll(kSetsOff);
  stiilTime = 0;
}

void LightHouseControl::SetAll(int value) {
  if (animator) animator->SetInteger("all", value);
}
