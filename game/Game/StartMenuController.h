#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class SceneObject;
}

// The start menu: on its first frame it has the game scene loaded in the background behind
// the prepared opening caption, and it drives the exit confirmation. Its operations are bound
// to the menu's buttons in the scene.
class StartMenuController : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<StartMenuController>& t) {
    t.Field("exitPanel", &StartMenuController::exitPanel)
        .Operation("ShowExitMenu", &StartMenuController::ShowExitMenu)
        .Operation("CloseExitMenu", &StartMenuController::CloseExitMenu)
        .Operation("ExitGame", &StartMenuController::ExitGame)
        .Operation("OrAnimation", &StartMenuController::OrAnimation);
  }

  static constexpr int kGameScene = 1;
  static constexpr float kOrSeconds = 4;

  // Unfolds the exit panel vertically over 0.2 s.
  void ShowExitMenu();
  // Folds it over 0.2 s, then deactivates it.
  void CloseExitMenu();
  void ExitGame();
  // The "OrButton" of "ExitMenu" gives way to its second child, whose material's "_Value"
  // runs from 2 down to 0 over 4 s.
  void OrAnimation();

  void Start() override;

  kw::Handle<kw::SceneObject> exitPanel;
};

// The start button: its label pulses between opaque and nearly transparent grey every 3 s;
// a click plays the opening caption prepared by the start menu.
class StartButtonController : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<StartButtonController>& t) {
    t.Field("brightColor", &StartButtonController::brightColor).Field("faintColor", &StartButtonController::faintColor);
  }

  // The label pulses between these (1 s to bright, 1 s to faint, 1 s to bright, again and
  // again); the scene sets colours that stay legible on its background.
  kw::Color brightColor{0.35f, 0.35f, 0.35f, 1};
  kw::Color faintColor{0.35f, 0.35f, 0.35f, 0.1f};

  void Awake() override;
};
