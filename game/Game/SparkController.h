#pragma once

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class Collider;
class SceneObject;
class TextLabel;
struct Collision;
}  // namespace kw
class LightTowerController;
class PlayerHealthController;

// The spark inside the light tower, fed with the player's own flame: each press of HUD
// interactive button 5 near it costs 50 s of burning time and counts one of ten on its label
// ("3/10"); a press once all ten are fed fires "ExecuteBlock", the way to the ending.
// Touching its body takes the player back out to the light tower.
class SparkController : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<SparkController>& t) {
    t.Field("remain", &SparkController::remain).Operation("Summit", &SparkController::Summit);
  }

  static constexpr float kFeedings = 10;
  static constexpr float kCost = 50;
  static constexpr float kCoolDownSeconds = 1;

  // One feeding; nothing once the spark is closed.
  void Summit();
  // The story has ended: the button hides and stays hidden, and presses do nothing.
  void Close();
  bool closed() const { return _closed; }
  kw::Routine CD();

  bool isCD() const { return _isCD; }

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(kw::Collider& other) override;
  void OnTriggerExit(kw::Collider& other) override;
  void OnCollisionEnter(const kw::Collision& collision) override;

  // Feedings still owed, never below 0.
  float remain = kFeedings;
  kw::Handle<kw::SceneObject> button;

 private:
  void ShowButton(bool shown);

  kw::Handle<PlayerHealthController> _health;
  kw::Handle<LightTowerController> _towerController;
  kw::Handle<kw::TextLabel> _text;
  bool _isCD = false;
  bool _closed = false;
};
