/*
 * Holds the table of named actions with their keys and pad buttons, built from the engine's list,
 * from project JSON, or from a table overlaid with the player's stored choices. Two actions of one
 * group must not share a control: FromJson and Assign refuse such a control up front, while
 * WithChoices sets every choice first and then undoes those that clash. ChoicesText writes the
 * text that WithChoices reads, and both need the same defaults, since only differing actions are
 * stored. Lookups scan in table order and return pointers into the table, good only until it
 * changes.
 */
#include "engine/input/Controls.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kw {

namespace {

using Json = nlohmann::json;

// Written by ChoicesText and required by WithChoices: after raising it, a text stored with the
// earlier number is refused as a whole and the defaults apply.
constexpr int kChoicesVersion = 1;

bool Has(const ActionControls& a, const Control& control) {
  if (const Key* key = std::get_if<Key>(&control))
    return std::find(a.keys.begin(), a.keys.end(), *key) != a.keys.end();
  const PadButton button = std::get<PadButton>(control);
  return std::find(a.buttons.begin(), a.buttons.end(), button) != a.buttons.end();
}

// The caller says which list of names to search, because a key and a pad button can have the same
// name.
std::optional<Control> ControlFromName(std::string_view name, bool pad) {
  if (pad) {
    if (auto button = PadButtonFromName(name)) return Control(*button);
  } else if (auto key = KeyFromName(name)) {
    return Control(*key);
  }
  return std::nullopt;
}

// Thrown while FromJson reads and caught there, so a fault found at any depth becomes its error
// text and the half-built table is dropped.
struct BadTable {
  std::string message;
};

// A missing field gives an empty list, so an action may have only keys or only buttons.
std::vector<std::string> Names(const Json& entry, const char* field, const std::string& action) {
  std::vector<std::string> names;
  const auto it = entry.find(field);
  if (it == entry.end()) return names;
  if (!it->is_array()) throw BadTable{action + ": \"" + field + "\" must be a list of names"};
  for (const Json& name : *it) {
    if (!name.is_string()) throw BadTable{action + ": \"" + field + "\" must be a list of names"};
    names.push_back(name.get<std::string>());
  }
  return names;
}

}  // namespace

// The "Pad " prefix is for display: ChoicesText stores the bare button name, which is the form
// ControlFromName looks up.
std::string ControlName(const Control& control) {
  if (const Key* key = std::get_if<Key>(&control)) return std::string(KeyName(*key));
  return "Pad " + std::string(PadButtonName(std::get<PadButton>(control)));
}

// The arrows and the pad's up and down serve both groups, which the sharing rule allows. ActionsOf
// ignores groups, so UpArrow yields MoveUp and ChoicePrevious together.
Controls Controls::EngineDefaults() {
  Controls c;
  using K = Key;
  using P = PadButton;
  c.actions_ = {
      {"MoveLeft", "play", {K::A, K::LeftArrow}, {P::DpadLeft}},
      {"MoveRight", "play", {K::D, K::RightArrow}, {P::DpadRight}},
      {"MoveUp", "play", {K::W, K::UpArrow}, {P::DpadUp}},
      {"MoveDown", "play", {K::S, K::DownArrow}, {P::DpadDown}},
      {"DialogueNext", "dialogue", {K::Space, K::Enter}, {P::A}},
      {"Choice1", "dialogue", {K::Digit1}, {}},
      {"Choice2", "dialogue", {K::Digit2}, {}},
      {"Choice3", "dialogue", {K::Digit3}, {}},
      {"Choice4", "dialogue", {K::Digit4}, {}},
      {"ChoicePrevious", "dialogue", {K::UpArrow, K::LeftArrow}, {P::DpadUp}},
      {"ChoiceNext", "dialogue", {K::DownArrow, K::RightArrow}, {P::DpadDown}},
  };
  return c;
}

std::optional<Controls> Controls::FromJson(const Json& table, std::string* error) {
  Controls c;
  try {
    const auto list = table.is_object() ? table.find("actions") : table.end();
    if (list == table.end() || !list->is_array()) throw BadTable{"expected {\"actions\": [...]}"};
    for (const Json& entry : *list) {
      if (!entry.is_object() || !entry.contains("action") || !entry["action"].is_string())
        throw BadTable{"each action needs a name (\"action\")"};
      ActionControls a{.action = entry["action"].get<std::string>(), .group = "play", .keys = {}, .buttons = {}};
      if (c.Find(a.action)) throw BadTable{a.action + ": named twice"};
      if (entry.contains("group")) {
        if (!entry["group"].is_string()) throw BadTable{a.action + ": \"group\" must be a name"};
        a.group = entry["group"].get<std::string>();
      }
      // The group has to be settled before this loop, as the check for a taken control depends on
      // it. The action joins the table only afterwards, so HolderOf compares it with the actions
      // listed before it.
      for (const bool pad : {false, true}) {
        for (const std::string& name : Names(entry, pad ? "pad" : "keys", a.action)) {
          const std::optional<Control> control = ControlFromName(name, pad);
          if (!control) throw BadTable{a.action + ": unknown " + (pad ? "pad button" : "key") + " \"" + name + "\""};
          if (const ActionControls* holder = c.HolderOf(*control, a.group))
            throw BadTable{a.action + ": " + ControlName(*control) + " is taken by " + holder->action};
          if (pad)
            a.buttons.push_back(std::get<PadButton>(*control));
          else
            a.keys.push_back(std::get<Key>(*control));
        }
      }
      c.actions_.push_back(std::move(a));
    }
  } catch (const BadTable& bad) {
    if (error) *error = bad.message;
    return std::nullopt;
  }
  return c;
}

const ActionControls* Controls::Find(std::string_view action) const {
  for (const ActionControls& a : actions_)
    if (a.action == action) return &a;
  return nullptr;
}

ActionControls* Controls::FindMutable(std::string_view action) {
  return const_cast<ActionControls*>(Find(action));
}

std::vector<std::string> Controls::ActionsOf(const Control& control) const {
  std::vector<std::string> actions;
  for (const ActionControls& a : actions_)
    if (Has(a, control)) actions.push_back(a.action);
  return actions;
}

const ActionControls* Controls::HolderOf(const Control& control, std::string_view group) const {
  for (const ActionControls& a : actions_)
    if (a.group == group && Has(a, control)) return &a;
  return nullptr;
}

// Replaces the first entry and leaves the alternatives: {A, LeftArrow} given G becomes {G,
// LeftArrow}, and an empty list becomes {G}. Erasing first keeps the value from being listed
// twice. Nothing is checked for clashes here; that is up to the callers.
void Controls::SetFirst(ActionControls& target, const Control& control) {
  const auto putFirst = [](auto& list, auto value) {
    std::erase(list, value);
    if (list.empty())
      list.push_back(value);
    else
      list.front() = value;
  };
  if (const Key* key = std::get_if<Key>(&control))
    putFirst(target.keys, *key);
  else
    putFirst(target.buttons, std::get<PadButton>(control));
}

std::optional<std::string> Controls::Assign(std::string_view action, const Control& control) {
  ActionControls* target = FindMutable(action);
  if (!target) return "there is no action " + std::string(action);
  // A control that the action itself already has is no conflict, hence the comparison with the
  // target.
  if (const ActionControls* holder = HolderOf(control, target->group); holder && holder != target)
    return ControlName(control) + " is taken by " + holder->action;
  SetFirst(*target, control);
  return std::nullopt;
}

std::string Controls::ChoicesText(const Controls& defaults) const {
  Json chosen = Json::object();
  for (const ActionControls& a : actions_) {
    const ActionControls* d = defaults.Find(a.action);
    if (d && d->keys == a.keys && d->buttons == a.buttons) continue;
    Json entry = Json::object();
    // Only the first key and button are stored, as they are what SetFirst replaces; an empty list
    // has no front and is left out.
    if (!a.keys.empty()) entry["key"] = std::string(KeyName(a.keys.front()));
    if (!a.buttons.empty()) entry["pad"] = std::string(PadButtonName(a.buttons.front()));
    chosen[a.action] = std::move(entry);
  }
  return Json{{"version", kChoicesVersion}, {"actions", std::move(chosen)}}.dump();
}

Controls Controls::WithChoices(const Controls& defaults, const std::string& choicesText,
                               std::vector<std::string>* warnings) {
  const auto warn = [&](std::string message) {
    if (warnings) warnings->push_back("controls: " + std::move(message));
  };
  Controls result = defaults;
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // test catches.
  const Json text = Json::parse(choicesText, nullptr, false);
  if (text.is_discarded() || !text.is_object() || text.value("version", 0) != kChoicesVersion ||
      !text.contains("actions") || !text["actions"].is_object()) {
    warn("the kept choices are not readable; the default keys are used");
    return result;
  }
  // Every choice is set first and checked after, so that two actions that swapped their keys
  // do not refuse each other.
  std::vector<std::string> chosen;
  for (const auto& [action, entry] : text["actions"].items()) {
    ActionControls* target = result.FindMutable(action);
    if (!target) {
      warn("there is no action " + action + " any more; its kept keys are dropped");
      continue;
    }
    // Only actions that took at least one usable control are checked for clashes below.
    bool any = false;
    for (const bool pad : {false, true}) {
      const char* field = pad ? "pad" : "key";
      if (!entry.is_object() || !entry.contains(field)) continue;
      const Json& name = entry[field];
      const std::optional<Control> control =
          name.is_string() ? ControlFromName(name.get<std::string>(), pad) : std::nullopt;
      if (!control) {
        warn(action + ": unknown " + (pad ? "pad button " : "key ") + name.dump() + "; the default is used");
        continue;
      }
      SetFirst(*target, *control);
      any = true;
    }
    if (any) chosen.push_back(action);
  }
  // A choice that shares a control with another action of its group goes back to the default,
  // until none does (the defaults share nothing).
  for (bool clash = true; clash;) {
    clash = false;
    for (const std::string& action : chosen) {
      ActionControls& a = *result.FindMutable(action);
      const ActionControls& d = *defaults.Find(action);
      if (a == d) continue;
      std::optional<std::string> taken;
      for (const Control& control : ControlsOf(a))
        if (const ActionControls* other = result.OtherHolder(control, a)) {
          taken = ControlName(control) + " is taken by " + other->action;
          break;
        }
      if (!taken) continue;
      warn(action + ": " + *taken + "; the default keys are used");
      a = d;
      clash = true;
    }
  }
  return result;
}

std::vector<Control> Controls::ControlsOf(const ActionControls& a) {
  std::vector<Control> controls(a.keys.begin(), a.keys.end());
  controls.insert(controls.end(), a.buttons.begin(), a.buttons.end());
  return controls;
}

// Tells the action apart by address, so `of` must be an element of this table; a copy would be
// found as its own rival.
const ActionControls* Controls::OtherHolder(const Control& control, const ActionControls& of) const {
  for (const ActionControls& a : actions_)
    if (&a != &of && a.group == of.group && Has(a, control)) return &a;
  return nullptr;
}

}  // namespace kw
