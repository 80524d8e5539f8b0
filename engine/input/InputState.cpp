/*
 * Queues input events as they are fed and turns them into per-frame state when AdvanceFrame runs.
 * Keys, buttons, actions and pointers follow one scheme: clear the last frame's transitions, apply
 * the queue in order, and put back whatever would be a second transition of the same item in this
 * frame. Feeding a key queues the key itself and, separately, the actions it drives, so the two
 * are tracked independently from then on. The queries read only applied state, so a fed event is
 * invisible to them until the next AdvanceFrame.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kw {

namespace {

float ActionAxis(const InputState& input, std::string_view negative, std::string_view positive) {
  return static_cast<float>(input.GetAction(positive)) - static_cast<float>(input.GetAction(negative));
}

// Applies the queued down/up changes of keys or buttons; a key that already changed in this
// frame keeps its later changes for the next frame.
template <class Control, class State, std::size_t N, class Change>
void ApplyChanges(std::array<State, N>& states, std::vector<Change>& queue, Control Change::*control) {
  for (State& k : states) k.down = k.up = false;
  std::array<bool, N> waiting{};
  std::vector<Change> later;
  for (const Change& change : queue) {
    const auto i = static_cast<std::size_t>(change.*control);
    State& k = states[i];
    // Once one change of a key waits, its later ones must wait too, or they would overtake it.
    // Down, up, down fed before one frame gives down in that frame, up in the next and down again
    // in the third.
    if (waiting[i] || ((k.down || k.up) && change.down != k.held)) {
      waiting[i] = true;
      later.push_back(change);
      continue;
    }
    if (change.down == k.held) continue;  // auto-repeat, or a release of a key not held
    k.held = change.down;
    (change.down ? k.down : k.up) = true;
  }
  queue = std::move(later);
}

// The half-way point itself counts: 0.5 gives 1, 0.49 gives 0 and -0.7 gives -1.
float StickAxis(float value) {
  constexpr float kHalfWay = 0.5f;
  return std::abs(value) >= kHalfWay ? std::copysign(1.0f, value) : 0.0f;
}

}  // namespace

void InputState::SetControls(Controls controls) {
  for (ActionState& a : actions_)
    for (int i = 0; i < a.holders; ++i) actionQueue_.push_back({a.action, false});
  // With the fed state cleared, the later release of a key still pressed counts as no change and
  // drives no action; otherwise it could take a holder from an action of the new table.
  keysFedDown_ = {};
  buttonsFedDown_ = {};
  controls_ = std::move(controls);
}

std::vector<std::string> InputState::FeedKey(Key key, bool down, const Controls& by) {
  if (Index(key) < 0 || Index(key) >= kKeyCount) return {};
  std::vector<std::string> actions;
  // Compares with the last fed state rather than keys_, which lags until the frame starts. A
  // repeat still queues the key change, and ApplyChanges drops it.
  if (std::exchange(keysFedDown_[Index(key)], down) != down) actions = by.ActionsOf(key);
  FeedKey(key, down, actions);
  return actions;
}

// Leaves keysFedDown_ alone: the given actions are queued as they are, even for a repeat.
void InputState::FeedKey(Key key, bool down, std::span<const std::string> actions) {
  if (Index(key) < 0 || Index(key) >= kKeyCount) return;
  keyQueue_.push_back({key, down});
  FeedActions(actions, down);
}

std::vector<std::string> InputState::FeedPadButton(PadButton button, bool down, const Controls& by) {
  if (ButtonIndex(button) < 0 || ButtonIndex(button) >= kPadButtonCount) return {};
  std::vector<std::string> actions;
  if (std::exchange(buttonsFedDown_[ButtonIndex(button)], down) != down) actions = by.ActionsOf(button);
  FeedPadButton(button, down, actions);
  return actions;
}

void InputState::FeedPadButton(PadButton button, bool down, std::span<const std::string> actions) {
  if (ButtonIndex(button) < 0 || ButtonIndex(button) >= kPadButtonCount) return;
  buttonQueue_.push_back({button, down});
  FeedActions(actions, down);
}

void InputState::FeedActions(std::span<const std::string> actions, bool down) {
  for (const std::string& action : actions) actionQueue_.push_back({action, down});
}

void InputState::FeedPointer(int id, Vec2 screenPosition, PointerPhase phase) {
  pointerQueue_.push_back({id, screenPosition, phase});
}

// Not queued: the last value fed before a frame is the one it sees.
void InputState::FeedGamepadStick(Vec2 stick) { pendingStick_ = glm::clamp(stick, Vec2(-1), Vec2(1)); }

void InputState::AdvanceFrame(std::uint64_t frame) {
  // Set before the changes are applied, because ApplyPointer stamps new pointers with it.
  frame_ = frame;
  ApplyKeys();
  ApplyButtons();
  ApplyActions();
  ApplyPointers();
  stick_ = pendingStick_;
}

void InputState::ApplyKeys() { ApplyChanges(keys_, keyQueue_, &KeyChange::key); }

void InputState::ApplyButtons() { ApplyChanges(buttons_, buttonQueue_, &ButtonChange::button); }

// Like keys, but an action has a count of the controls holding it: held from the first one
// down to the last one up.
void InputState::ApplyActions() {
  for (ActionState& a : actions_) a.down = a.up = false;
  std::vector<std::string> waiting;
  std::vector<ActionChange> later;
  for (ActionChange& change : actionQueue_) {
    ActionState& a = ActionOf(change.action);
    // True when this change would start or end the hold; only such a change may have to wait. With
    // A and LeftArrow both on MoveLeft, two presses in one frame take holders to 1 and then 2 with
    // a single down, and only the release from 1 to 0 gives up.
    const bool turns = change.down ? a.holders == 0 : a.holders == 1;
    const bool blocked = std::find(waiting.begin(), waiting.end(), a.action) != waiting.end();
    if (blocked || ((a.down || a.up) && turns)) {
      if (!blocked) waiting.push_back(a.action);
      later.push_back(std::move(change));
      continue;
    }
    if (change.down) {
      ++a.holders;
    } else if (a.holders > 0) {
      --a.holders;
    }
    if (turns && a.held != change.down) {
      a.held = change.down;
      (change.down ? a.down : a.up) = true;
    }
  }
  actionQueue_ = std::move(later);
}

// Adds an action on first sight, whether or not the controls list it. Adding can move the
// elements, so a reference must not be kept across calls.
InputState::ActionState& InputState::ActionOf(std::string_view action) {
  for (ActionState& a : actions_)
    if (a.action == action) return a;
  return actions_.emplace_back(ActionState{.action = std::string(action)});
}

const InputState::ActionState* InputState::FindAction(std::string_view action) const {
  for (const ActionState& a : actions_)
    if (a.action == action) return &a;
  return nullptr;
}

bool InputState::GetAction(std::string_view action) const {
  const ActionState* a = FindAction(action);
  return a && a->held;
}

bool InputState::GetActionDown(std::string_view action) const {
  const ActionState* a = FindAction(action);
  return a && a->down;
}

bool InputState::GetActionUp(std::string_view action) const {
  const ActionState* a = FindAction(action);
  return a && a->up;
}

std::optional<Control> InputState::FirstControlDown() const {
  // Goes by enum order, not by which was pressed first.
  for (int i = 0; i < kKeyCount; ++i)
    if (keys_[i].down) return Control(static_cast<Key>(i));
  for (int i = 0; i < kPadButtonCount; ++i)
    if (buttons_[i].down) return Control(static_cast<PadButton>(i));
  return std::nullopt;
}

void InputState::ApplyPointers() {
  // A released pointer stays listed for the one frame that shows it as Up, then goes, along with
  // its capture.
  std::erase_if(pointers_, [](const Pointer& p) { return p.phase == PointerPhase::Up; });
  for (Pointer& p : pointers_) p.phase = PointerPhase::Stationary;

  std::vector<int> waiting;
  std::vector<PointerChange> later;
  for (const PointerChange& change : pointerQueue_) {
    const bool blocked = std::find(waiting.begin(), waiting.end(), change.id) != waiting.end();
    if (blocked || !ApplyPointer(change)) {
      if (!blocked) waiting.push_back(change.id);
      later.push_back(change);
    }
  }
  pointerQueue_ = std::move(later);
}

bool InputState::ApplyPointer(const PointerChange& change) {
  Pointer* p = Find(change.id);
  if (change.phase == PointerPhase::Down && !p) {
    pointers_.push_back({.id = change.id,
                         .position = change.position,
                         .downPosition = change.position,
                         .phase = PointerPhase::Down,
                         .downFrame = frame_});
    return true;
  }
  if (!p) return true;  // a move or release of a pointer that is not down
  if (change.phase == PointerPhase::Up) {
    // A press and release fed together need two frames, so the release waits. Likewise a new down
    // waits below while the same id is still Up, until the old entry is erased.
    if (p->phase == PointerPhase::Down) return false;
    if (p->phase != PointerPhase::Up) {
      p->position = change.position;
      p->phase = PointerPhase::Up;
    }
    return true;
  }
  // A move, or a repeated down of a pointer that is down.
  if (p->phase == PointerPhase::Up) return change.phase != PointerPhase::Down;
  p->position = change.position;
  // A pointer that went down in this frame keeps that phase when it moves, so the press is not
  // hidden.
  if (p->phase == PointerPhase::Stationary) p->phase = PointerPhase::Move;
  return true;
}

float InputState::GetAxisRaw(std::string_view axis) const {
  float value = 0;
  if (axis == "Horizontal")
    value = ActionAxis(*this, "MoveLeft", "MoveRight") + StickAxis(stick_.x);
  else if (axis == "Vertical")
    value = ActionAxis(*this, "MoveDown", "MoveUp") + StickAxis(stick_.y);
  // Keys and stick can add up to 2, for example MoveRight with the stick at 0.8.
  return std::clamp(value, -1.0f, 1.0f);
}

Pointer* InputState::Find(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

const Pointer* InputState::FindPointer(int id) const { return const_cast<InputState*>(this)->Find(id); }

bool InputState::PointerDownThisFrame(int id) const {
  const Pointer* p = FindPointer(id);
  return p && p->phase == PointerPhase::Down;
}

bool InputState::PointerUpThisFrame(int id) const {
  const Pointer* p = FindPointer(id);
  return p && p->phase == PointerPhase::Up;
}

void InputState::CapturePointer(int id) {
  if (Pointer* p = Find(id)) p->captured = true;
}

// Still true in the frame where the pointer goes up.
bool InputState::IsPointerCaptured(int id) const {
  const Pointer* p = FindPointer(id);
  return p && p->captured;
}

}  // namespace kw
