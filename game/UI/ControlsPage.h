#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class UiText;
}

// The settings' controls page: each action with its key and its pad button. A click on one
// waits for the next key (or pad button) and gives it to the action; one that another action
// already has is refused with a message. The choices are kept in the preference store. Reset
// goes back to the project's keys; Back (or the "Settings" action, when not waiting) closes it.
class ControlsPage : public kw::Behaviour {
 public:
  // The actions listed, in order, with their names as the page shows them.
  struct Entry {
    const char* action;
    const char* name;
  };
  static const std::vector<Entry>& Entries();

  static constexpr const char* kWaitingForKey = "按下新的键";
  static constexpr const char* kWaitingForPad = "按下手柄按钮";
  static constexpr const char* kChosen = "{0}：{1}";
  static constexpr const char* kTaken = "{0} 已被「{1}」占用";
  static constexpr const char* kReset = "已恢复默认按键";
  static constexpr const char* kNone = "无";

  // Waiting for a control for the entry's key (or pad button).
  bool waiting() const { return _waiting.has_value(); }
  void Choose(std::size_t entry, bool pad);
  void ResetToDefaults();
  void Close();
  // The message line's text as written (Chinese), for tests.
  std::string message() const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  struct Row {
    kw::Handle<kw::UiText> key, pad;
  };
  struct Waiting {
    std::size_t entry;
    bool pad;
    std::uint64_t sinceFrame;
  };
  void BuildRows();
  void Refresh();
  void Take(const Waiting& waiting);

  std::vector<Row> _rows;
  std::optional<Waiting> _waiting;
  kw::Handle<kw::UiText> _message;
};
