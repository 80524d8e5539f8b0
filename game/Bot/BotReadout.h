#pragma once

#include <cstdio>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/SceneObject.h"

// Small readings both bots take of the world and write in their logs.
namespace bot_readout {

inline bool Shown(const kw::SceneObject* element) { return element && element->activeInHierarchy(); }

inline kw::Vec2 PlaneOf(const kw::SceneObject& object) {
  const kw::Vec3 p = object.transform().position();
  return {p.x, p.y};
}

inline std::string Place(kw::Vec2 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y));
  return text;
}

inline std::string Seconds(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", t);
  return text;
}

}  // namespace bot_readout
