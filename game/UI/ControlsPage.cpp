/*
 * Builds one row per action, shows its key and pad button, and lets either be chosen anew. Choose
 * records the cell and the current frame in _waiting; Update then looks for a pressed control in
 * later frames, and Take passes it to the input system and ends the wait. Row i belongs to entry i
 * throughout, so rows must be added in the order of Entries. Refresh rewrites the cells from the
 * input system's controls and the wait, and runs after each change made here.
 */
#include "game/UI/ControlsPage.h"

#include <variant>

#include "engine/input/InputSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace {

// Two columns of eight hold the sixteen entries exactly.
constexpr int kRowsPerColumn = 8;
constexpr float kRowStep = 72;
constexpr float kFirstRowFromTop = 130;
constexpr float kColumnX = 330;

// Gives nullptr both for a missing path and for an object without a text, so a row lacking one
// label still works with the rest.
kw::UiText* TextAt(kw::Transform& parent, std::string_view path) {
  kw::Transform* at = parent.Find(path);
  return at ? at->gameObject().GetComponent<kw::UiText>() : nullptr;
}

kw::Button* ButtonAt(kw::Transform& parent, std::string_view path) {
  kw::Transform* at = parent.Find(path);
  return at ? at->gameObject().GetComponent<kw::Button>() : nullptr;
}

}  // namespace

const std::vector<ControlsPage::Entry>& ControlsPage::Entries() {
  static const std::vector<Entry> entries = {
      {"MoveUp", "向上走"},       {"MoveDown", "向下走"},      {"MoveLeft", "向左走"},
      {"MoveRight", "向右走"},    {"PickUp", "拾取"},          {"Use", "使用"},
      {"Attack", "蓄力投掷"},     {"Interact", "交谈、进塔、喂火"}, {"PreviousCell", "上一格"},
      {"NextCell", "下一格"},     {"Discard", "丢弃"},         {"HoldToDiscard", "按住丢弃"},
      {"NextTarget", "切换目标"}, {"Settings", "设置"},        {"BugReport", "错误报告"},
      {"DialogueNext", "对话继续"},
  };
  return entries;
}

void ControlsPage::Awake() {
  _message = TextAt(transform(), "Message");
  if (kw::Button* reset = ButtonAt(transform(), "ResetButton"))
    reset->onClick.AddListener(*this, [this] { ResetToDefaults(); });
  if (kw::Button* back = ButtonAt(transform(), "BackButton")) back->onClick.AddListener(*this, [this] { Close(); });
}

void ControlsPage::OnEnable() {
  // Built when the page is first shown and kept from then on; building again would add a second
  // set of rows.
  if (_rows.empty()) BuildRows();
  // Closing the page does not end a wait, so a cell left waiting is forgotten here. Otherwise the
  // first key pressed after reopening would be taken for it.
  _waiting.reset();
  if (_message) _message->SetText("");
  Refresh();
}

void ControlsPage::BuildRows() {
  kw::Transform* rows = transform().Find("Rows");
  if (!rows) return;
  const auto& entries = Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    kw::SceneObject* row = world().Instantiate("Prefabs/UI/ControlsRow", rows);
    // The rows made so far remain usable, because Refresh goes by the size of _rows and not by the
    // number of entries.
    if (!row) return;
    row->SetName(std::string("Row ") + entries[i].action);
    if (auto* rect = row->GetComponent<kw::UiRect>()) {
      const int column = static_cast<int>(i) / kRowsPerColumn, line = static_cast<int>(i) % kRowsPerColumn;
      rect->anchoredPosition = kw::Vec2(column == 0 ? -kColumnX : kColumnX, -kFirstRowFromTop - line * kRowStep);
    }
    if (kw::UiText* name = TextAt(row->transform(), "Name")) name->SetText(entries[i].name);
    for (const bool pad : {false, true})
      if (kw::Button* cell = ButtonAt(row->transform(), pad ? "Pad" : "Key"))
        cell->onClick.AddListener(*this, [this, i, pad] { Choose(i, pad); });
    // Added even if a label was not found, since skipping it would shift the later rows against
    // their entries.
    _rows.push_back({TextAt(row->transform(), "Key/Label"), TextAt(row->transform(), "Pad/Label")});
  }
}

void ControlsPage::Refresh() {
  const kw::Controls& controls = kw::InputSystem::Of(world()).controls();
  const auto& entries = Entries();
  for (std::size_t i = 0; i < _rows.size(); ++i) {
    const kw::ActionControls* action = controls.Find(entries[i].action);
    // An action may have several keys; the cell shows only the first, and kNone if there is none
    // or the action is unknown.
    if (kw::UiText* key = _rows[i].key.get())
      key->SetText(action && !action->keys.empty() ? std::string(kw::KeyName(action->keys.front())) : kNone);
    if (kw::UiText* pad = _rows[i].pad.get())
      pad->SetText(action && !action->buttons.empty() ? std::string(kw::PadButtonName(action->buttons.front()))
                                                      : kNone);
  }
  // Comes after the loop, because the prompt has to replace the name just written into the waiting
  // cell.
  if (_waiting && _waiting->entry < _rows.size())
    if (kw::UiText* cell = (_waiting->pad ? _rows[_waiting->entry].pad : _rows[_waiting->entry].key).get())
      cell->SetText(_waiting->pad ? kWaitingForPad : kWaitingForKey);
}

void ControlsPage::Choose(std::size_t entry, bool pad) {
  if (entry >= Entries().size()) return;
  // The click (or the key) that chose the cell is not the new control: from the next frame.
  _waiting = Waiting{entry, pad, world().time().frameCount};
  if (_message) _message->SetText("");
  Refresh();
}

void ControlsPage::Update() {
  const kw::InputState& input = kw::InputSystem::Of(world());
  // The "Settings" action closes the page only when no cell waits, so its own key can be pressed
  // as an answer to the prompt.
  if (!_waiting) {
    if (input.GetActionDown("Settings")) Close();
    return;
  }
  if (world().time().frameCount > _waiting->sinceFrame) Take(*_waiting);
}

void ControlsPage::Take(const Waiting& waiting) {
  const std::optional<kw::Control> control = kw::InputSystem::Of(world()).FirstControlDown();
  // A control of the other kind leaves the wait running: a key pressed while a pad cell waits
  // changes nothing.
  if (!control || std::holds_alternative<kw::PadButton>(*control) != waiting.pad) return;
  _waiting.reset();
  const Entry& entry = Entries()[waiting.entry];
  kw::InputSystem& input = kw::InputSystem::Of(world());
  const std::string name = waiting.pad ? std::string(kw::PadButtonName(std::get<kw::PadButton>(*control)))
                                       : std::string(kw::KeyName(std::get<kw::Key>(*control)));
  if (input.Choose(entry.action, *control)) {
    const kw::ActionControls* holder = input.controls().HolderOf(*control, input.controls().Find(entry.action)->group);
    // Falls back to the action's internal name if the holder is not among the listed entries.
    std::string holderName = holder ? holder->action : "";
    for (const Entry& e : Entries())
      if (holder && holder->action == e.action) holderName = e.name;
    if (_message) _message->SetTextFormat(kTaken, {name, holderName});
  } else if (_message) {
    _message->SetTextFormat(kChosen, {entry.name, name});
  }
  Refresh();
}

void ControlsPage::ResetToDefaults() {
  kw::InputSystem::Of(world()).ResetControls();
  // Ends a pending wait too, so the next key pressed does not alter the controls just restored.
  _waiting.reset();
  if (_message) _message->SetText(kReset);
  Refresh();
}

// Only hides the object; the rows and their listeners stay for the next opening.
void ControlsPage::Close() { gameObject().SetActive(false); }

std::string ControlsPage::message() const { return _message ? _message->text() : std::string(); }
