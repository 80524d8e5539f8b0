/*
 * Finds the HUD's elements by name below its own object, connects the menu buttons, and opens and
 * closes the settings, the controls page and the exit panel. Awake has to find the elements before
 * binding, because the exit panel's buttons are reached through the panel found there. An
 * incomplete HUD is tolerated: what is not found stays empty, and the operations on it do nothing.
 * The "Settings" action and the buttons share the same methods for showing and closing the
 * settings.
 */
#include "game/UI/UIManager.h"

#include "engine/input/InputSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "game/UI/LifeLine/LifeLineController.h"
#include "game/UI/Package/PackageUIController.h"
#include "game/UI/PanelFold.h"
#include "game/Utilities/GameSound.h"

namespace {

// Looks at direct children only and returns the first with exactly this name; deeper elements are
// reached by path with Find.
kw::SceneObject* ChildNamed(const kw::Transform& parent, std::string_view name) {
  for (std::size_t i = 0; i < parent.childCount(); ++i)
    if (kw::Transform* child = parent.GetChild(i); child->gameObject().name() == name)
      return &child->gameObject();
  return nullptr;
}

// The buttons of the settings menu and what their clicks do, by path below the HUD root;
// the exit panel's own buttons by path below the panel.
struct MenuButton {
  const char* path;
  void (UIManager::*operation)();
};
// BindMenuButtons turns each row into a click listener, so another button of this menu needs only
// a row here.
constexpr MenuButton kMenuButtons[] = {
    {"SettingButton", &UIManager::ShowSettingCanvas},
    {"SettingCanvas/Panel/CloseButton", &UIManager::CloseSettingCanvas},
    {"SettingCanvas/Panel/ExitButton", &UIManager::ShowExitMenu},
    {"SettingCanvas/Panel/ControlsButton", &UIManager::ShowControlsPage},
};
constexpr MenuButton kExitPanelButtons[] = {
    {"ConfirmButton", &UIManager::ExitGame},
    {"CancelButton", &UIManager::CloseExitMenu},
};

}  // namespace

void UIManager::Awake() {
  // If registering fails, nothing is looked up or bound, and this object's buttons stay
  // unconnected.
  if (!RegisterInstance(this)) return;
  FindElements();
  BindMenuButtons();
}

void UIManager::FindElements() {
  const kw::Transform& hud = transform();
  _pickUpButtonTransform = ChildNamed(hud, "PickUpButton");
  // Button i is child i, so the order of the children matters. The loop stops at the shorter of
  // the array and the child list, leaving the remaining places empty.
  if (kw::SceneObject* interactive = ChildNamed(hud, "InteractiveButton"))
    for (int i = 0;
         i < kInteractiveButtonCount && static_cast<std::size_t>(i) < interactive->transform().childCount();
         ++i)
      _interactiveButtonTransform[i] = &interactive->transform().GetChild(i)->gameObject();
  if (kw::SceneObject* line = ChildNamed(hud, "LifeLine"))
    _lifeLineController = line->GetComponent<LifeLineController>();
  if (kw::SceneObject* package = ChildNamed(hud, "Package"))
    _packageUIController = package->GetComponent<PackageUIController>();
  _settingCanvas = ChildNamed(hud, "SettingCanvas");
  // The panel that folds is the first child of "ExitMenu", not "ExitMenu" itself.
  if (_settingCanvas)
    if (kw::SceneObject* exitMenu = ChildNamed(_settingCanvas->transform(), "ExitMenu");
        exitMenu && exitMenu->transform().childCount() > 0)
      _exitPanel = &exitMenu->transform().GetChild(0)->gameObject();
  _attackButton = ChildNamed(hud, "AttackButton");
  _useItemButton = ChildNamed(hud, "UseItemButton");
  _changeTargetButton = ChildNamed(hud, "ChangeTargetButton");
}

void UIManager::BindMenuButtons() {
  auto bind = [this](const kw::Transform& below, const MenuButton& entry) {
    kw::Transform* at = below.Find(entry.path);
    kw::Button* button = at ? at->gameObject().GetComponent<kw::Button>() : nullptr;
    if (button) button->onClick.AddListener(*this, [this, op = entry.operation] { (this->*op)(); });
  };
  for (const MenuButton& entry : kMenuButtons) bind(transform(), entry);
  // These paths start at the panel, so without one there is nothing to search below.
  if (_exitPanel)
    for (const MenuButton& entry : kExitPanelButtons) bind(_exitPanel->transform(), entry);
}

void UIManager::Update() {
  if (!kw::InputSystem::Of(world()).GetActionDown("Settings") || !_settingCanvas) return;
  // Tests the whole hierarchy: a page still marked active inside hidden settings does not count as
  // open and does not block the key.
  if (ControlsPageObject() && ControlsPageObject()->activeInHierarchy()) return;  // the page closes first
  if (_settingCanvas->activeSelf())
    CloseSettingCanvas();
  else
    ShowSettingCanvas();
}

void UIManager::ShowSettingCanvas() {
  if (!_settingCanvas) return;
  PlaySound(world(), "Audio/PanelOpen");
  _settingCanvas->SetActive(true);
}

kw::SceneObject* UIManager::ControlsPageObject() const {
  kw::Transform* page = _settingCanvas ? _settingCanvas->transform().Find("ControlsPage") : nullptr;
  return page ? &page->gameObject() : nullptr;
}

void UIManager::ShowControlsPage() {
  if (kw::SceneObject* page = ControlsPageObject()) page->SetActive(true);
}

void UIManager::CloseSettingCanvas() {
  // The exit panel and the controls page are closed along with the settings, so they do not come
  // back when the settings are next shown.
  CloseExitMenu();
  if (kw::SceneObject* page = ControlsPageObject()) page->SetActive(false);
  if (!_settingCanvas) return;
  // Has to be asked before the canvas is hidden; closing settings that are already closed makes no
  // sound.
  if (_settingCanvas->activeSelf()) PlaySound(world(), "Audio/PanelClose");
  _settingCanvas->SetActive(false);
}

void UIManager::ShowExitMenu() {
  if (kw::SceneObject* panel = _exitPanel.get()) UnfoldPanel(world(), *panel);
}

void UIManager::CloseExitMenu() {
  if (kw::SceneObject* panel = _exitPanel.get()) FoldPanel(world(), *panel);
}

// Quits without asking; the question is the exit panel, whose "ConfirmButton" leads here.
void UIManager::ExitGame() { world().Quit(); }
