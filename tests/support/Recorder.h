#pragma once

#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace kwtest {

// Remembers every lifecycle step of every Recorded behaviour as "<object>.<Step>".
inline std::vector<std::string>& Steps() {
  static std::vector<std::string> steps;
  return steps;
}

class Recorded : public kw::Behaviour {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* step) { Steps().push_back(gameObject().name() + "." + step); }
};

// The steps recorded so far that start with `prefix` (e.g. "A."), cleared afterwards.
inline std::vector<std::string> TakeSteps() {
  auto out = std::move(Steps());
  Steps().clear();
  return out;
}

}  // namespace kwtest
