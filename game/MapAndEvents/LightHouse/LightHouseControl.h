#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Behaviour.h"
#include "game/MapAndEvents/LightHouse/LightHouseStatus.h"
#include "game/MapAndEvents/LightHouse/Motor.h"
#include "game/MapAndEvents/LightHouse/MoveLine.h"

// Drives the lighthouse round its course in stages: it moves for `dalayTime` seconds, stands
// for `KeepingTime`, and moves on, for as long as it exists. Its animator's "all" is 2 while
// it moves, 3 in the frame it stops, 1 in the frame it sets off again.
class LightHouseControl : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<LightHouseControl>& t) {
    t.Field("nowPoint", &LightHouseControl::nowPoint)
        .Field("ifArrive", &LightHouseControl::ifArrive)
        .Field("runTime", &LightHouseControl::runTime)
        .Field("dalayTime", &LightHouseControl::dalayTime)
        .Field("stiilTime", &LightHouseControl::stiilTime)
        .Field("KeepingTime", &LightHouseControl::KeepingTime);
  }

  // One physics step of travel towards waypoint `nowPoint`; a reached one hands over to the next.
  void MoveCourse();
  // Marks the frame as moving ("all" 2) while it is not still; the travel is FixedUpdate's.
  void moves();
  void stillCourse();
  void unstillCourse();

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  kw::Handle<Motor> LightHouseMotor;
  kw::Handle<MoveLine> LightHouseLine;
  ::LightHouseStatus LightHouseStatus;
  int nowPoint = 0;
  float ifArrive = 0.6f;
  float runTime = 0;
  float dalayTime = 3;
  float stiilTime = 0;
  float KeepingTime = 6;
  kw::Handle<kw::Animator> animator;

 private:
  void SetAll(int value);
};
