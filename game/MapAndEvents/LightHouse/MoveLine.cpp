/*
 * Gathers the waypoints once, on Awake; an empty tag leaves the course empty.
 */
#include "game/MapAndEvents/LightHouse/MoveLine.h"

#include "engine/scene/World.h"

void MoveLine::Awake() {
  waypoints.clear();
  if (wayPointsTag.empty()) return;
  for (kw::SceneObject* point : world().FindObjectsWithTag(wayPointsTag)) waypoints.emplace_back(point);
}
