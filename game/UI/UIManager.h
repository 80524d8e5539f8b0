#pragma once

#include <array>

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/TweenHandle.h"
#include "game/Utilities/SceneSingleton.h"

namespace kw {
class SceneObject;
}
class LifeLineController;
class PackageUIController;

// The HUD registry on the HUD's root object: finds the HUD's elements by name on creation and
// offers them to the rest of the game through UIManager::instance(), read from first frames
// on. Also drives the settings canvas and its exit confirmation.
class UIManager : public kw::Behaviour, public SceneSingleton<UIManager> {
 public:
  static constexpr int kInteractiveButtonCount = 6;

  // Children of the HUD root, found on creation; empty when the HUD lacks one.
  kw::SceneObject* pickUpButtonTransform() const { return _pickUpButtonTransform.get(); }
  // Slot 0 the light tower, slots 1..4 the travelers (by their idx), slot 5 the spark.
  const std::array<kw::Handle<kw::SceneObject>, kInteractiveButtonCount>& interactiveButtonTransform() const {
    return _interactiveButtonTransform;
  }
  LifeLineController* lifeLineController() const { return _lifeLineController.get(); }
  PackageUIController* packageUIController() const { return _packageUIController.get(); }
  kw::SceneObject* attackButton() const { return _attackButton.get(); }
  kw::SceneObject* useItemButton() const { return _useItemButton.get(); }
  kw::SceneObject* changeTargetButton() const { return _changeTargetButton.get(); }
  kw::SceneObject* settingCanvas() const { return _settingCanvas.get(); }
  // The first child of "SettingCanvas/ExitMenu".
  kw::SceneObject* exitPanel() const { return _exitPanel.get(); }

  // Menu operations, bound to the menu buttons' clicks (see kMenuButtons in the source).
  void ShowSettingCanvas();
  void CloseSettingCanvas();
  // Unfolds the exit panel vertically over 0.2 s.
  void ShowExitMenu();
  // Folds it over 0.2 s, then deactivates it.
  void CloseExitMenu();
  void ExitGame();
  // The settings' controls page ("SettingCanvas/ControlsPage") over the settings panel.
  void ShowControlsPage();

  void Awake() override;
  // The "Settings" action (Esc, the pad's Start) opens the settings, or closes them when open.
  void Update() override;

 private:
  void FindElements();
  kw::SceneObject* ControlsPageObject() const;
  void BindMenuButtons();

  kw::Handle<kw::SceneObject> _pickUpButtonTransform;
  std::array<kw::Handle<kw::SceneObject>, kInteractiveButtonCount> _interactiveButtonTransform;
  kw::Handle<LifeLineController> _lifeLineController;
  kw::Handle<PackageUIController> _packageUIController;
  kw::Handle<kw::SceneObject> _settingCanvas;
  kw::Handle<kw::SceneObject> _exitPanel;
  kw::Handle<kw::SceneObject> _attackButton;
  kw::Handle<kw::SceneObject> _useItemButton;
  kw::Handle<kw::SceneObject> _changeTargetButton;
};
