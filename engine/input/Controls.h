#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/Key.h"
#include "engine/input/PadButton.h"

namespace kw {

// A key of the keyboard or a button of the gamepad.
using Control = std::variant<Key, PadButton>;

// "F", "Space", "Pad A", "Pad RT": as the controls page shows a control.
std::string ControlName(const Control& control);

// One action of the game and the controls that drive it. Actions of one group never share a
// control; groups that are never live at once (walking and a dialogue) may.
struct ActionControls {
  std::string action;  // "PickUp", "MoveLeft", "DialogueNext"
  std::string group;   // "play", "dialogue"
  std::vector<Key> keys;
  std::vector<PadButton> buttons;

  bool operator==(const ActionControls&) const = default;
};

// The table from actions to controls. Behaviours read actions, never keys, so the player can
// choose the keys. The project's table is the resource "Settings/Controls"; the player's own
// choices are kept in the preference store, key "Controls".
class Controls {
 public:
  // Walking (MoveLeft, MoveRight, MoveUp, MoveDown) and the dialogue box (DialogueNext,
  // Choice1 to Choice4, ChoicePrevious, ChoiceNext): the engine's own actions, for a world
  // whose project has no table.
  static Controls EngineDefaults();

  // Reads {"actions": [{"action", "group", "keys": [...], "pad": [...]}, ...]}; an unknown
  // key or button, a repeated action or a control shared inside a group is an error.
  static std::optional<Controls> FromJson(const nlohmann::json& table, std::string* error);

  const std::vector<ActionControls>& actions() const { return actions_; }
  const ActionControls* Find(std::string_view action) const;
  // The actions a control drives, in table order.
  std::vector<std::string> ActionsOf(const Control& control) const;
  // The action of `group` that already has `control`, if any.
  const ActionControls* HolderOf(const Control& control, std::string_view group) const;

  // Makes `control` the first key (or button) of `action`, in place of the one it had. An
  // error message when the action is unknown or the control is taken by another action of its
  // group (nothing changes then); nothing on success.
  std::optional<std::string> Assign(std::string_view action, const Control& control);

  // The player's choices: the first key and button of every action that differs from
  // `defaults`, as {"version": 1, "actions": {"PickUp": {"key": "G", "pad": "A"}}}.
  std::string ChoicesText(const Controls& defaults) const;
  // `defaults` with the choices of ChoicesText applied. An entry that cannot be taken (not
  // JSON, an unknown action, key or button, a control already taken) keeps the default and
  // adds a warning; the other entries still apply.
  static Controls WithChoices(const Controls& defaults, const std::string& choicesText,
                              std::vector<std::string>* warnings);

  bool operator==(const Controls&) const = default;

 private:
  ActionControls* FindMutable(std::string_view action);
  static void SetFirst(ActionControls& target, const Control& control);
  static std::vector<Control> ControlsOf(const ActionControls& a);
  const ActionControls* OtherHolder(const Control& control, const ActionControls& of) const;
  std::vector<ActionControls> actions_;
};

}  // namespace kw
