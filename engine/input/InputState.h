#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Controls.h"
#include "engine/input/Key.h"
#include "engine/input/PadButton.h"
#include "engine/input/Pointer.h"

namespace kw {

// Keys, pad buttons, actions, axes and pointers as seen by one frame. Backends and scripts
// feed events at any time; they take effect when the next frame starts (AdvanceFrame), so
// "went down in this frame" is exact. A key, button, action or pointer that goes down and up
// again before a frame starts is seen down in that frame and up in the next one: no press is
// lost and a key that went down is also held.
//
// A key or pad button drives the actions the controls give it; an action is held while any
// of its controls is held.
class InputState {
 public:
  InputState() : controls_(Controls::EngineDefaults()) {}

  // --- controls ---
  const Controls& controls() const { return controls_; }
  // Takes other controls; every action held by a control is let go first.
  void SetControls(Controls controls);

  // --- feeding ---
  // The key and the actions the controls give it; returns those actions (none for a repeated
  // press or a release of a key not held), so that a recording keeps what the key did.
  std::vector<std::string> FeedKey(Key key, bool down) { return FeedKey(key, down, controls_); }
  // The same, with the actions other controls give it.
  std::vector<std::string> FeedKey(Key key, bool down, const Controls& by);
  // The key with the actions it drove when it was recorded, whatever the controls are now.
  void FeedKey(Key key, bool down, std::span<const std::string> actions);
  std::vector<std::string> FeedPadButton(PadButton button, bool down) { return FeedPadButton(button, down, controls_); }
  std::vector<std::string> FeedPadButton(PadButton button, bool down, const Controls& by);
  void FeedPadButton(PadButton button, bool down, std::span<const std::string> actions);
  // Down, Move or Up of one pointer (kMousePointerId for the mouse, a finger's id for touch).
  // A move of a pointer that is not down is ignored.
  void FeedPointer(int id, Vec2 screenPosition, PointerPhase phase);
  // The gamepad's left stick, x to the right and y up, each -1 to 1.
  void FeedGamepadStick(Vec2 stick);
  // The gamepad's left stick as it is now.
  Vec2 padStick() const { return stick_; }

  // Applies what was fed since the last call; `frame` is the number of the frame that starts.
  void AdvanceFrame(std::uint64_t frame);
  std::uint64_t frame() const { return frame_; }

  // --- keys ---
  bool GetKey(Key key) const { return keys_[Index(key)].held; }
  bool GetKeyDown(Key key) const { return keys_[Index(key)].down; }
  bool GetKeyUp(Key key) const { return keys_[Index(key)].up; }

  // --- pad buttons ---
  bool GetPadButton(PadButton button) const { return buttons_[ButtonIndex(button)].held; }
  bool GetPadButtonDown(PadButton button) const { return buttons_[ButtonIndex(button)].down; }

  // The first key, else the first pad button, that went down in this frame.
  std::optional<Control> FirstControlDown() const;

  // --- actions ---
  bool GetAction(std::string_view action) const;
  bool GetActionDown(std::string_view action) const;
  bool GetActionUp(std::string_view action) const;

  // "Horizontal" (MoveLeft/MoveRight: A/D, left/right arrows) or "Vertical" (MoveDown/MoveUp:
  // S/W, down/up arrows): -1, 0 or 1, opposite actions cancel; a gamepad stick past half way
  // adds its direction. Other names: 0.
  float GetAxisRaw(std::string_view axis) const;

  // --- pointers ---
  // Pointers that are down or went up in this frame, in the order they went down.
  const std::vector<Pointer>& pointers() const { return pointers_; }
  const Pointer* FindPointer(int id) const;
  bool PointerDownThisFrame(int id) const;
  bool PointerUpThisFrame(int id) const;
  // The interface takes the pointer; it stays captured until it goes up.
  void CapturePointer(int id);
  bool IsPointerCaptured(int id) const;

 private:
  struct KeyState {
    bool held = false, down = false, up = false;
  };
  struct KeyChange {
    Key key;
    bool down;
  };
  struct ButtonChange {
    PadButton button;
    bool down;
  };
  struct ActionState {
    std::string action;
    int holders = 0;  // controls holding it
    bool held = false, down = false, up = false;
  };
  struct ActionChange {
    std::string action;
    bool down;
  };
  struct PointerChange {
    int id;
    Vec2 position;
    PointerPhase phase;
  };

  static int Index(Key key) { return static_cast<int>(key); }
  static int ButtonIndex(PadButton button) { return static_cast<int>(button); }
  void ApplyKeys();
  void ApplyButtons();
  void ApplyActions();
  void FeedActions(std::span<const std::string> actions, bool down);
  const ActionState* FindAction(std::string_view action) const;
  ActionState& ActionOf(std::string_view action);
  void ApplyPointers();
  // False when the change has to wait for the next frame.
  bool ApplyPointer(const PointerChange& change);
  Pointer* Find(int id);

  std::uint64_t frame_ = 0;
  std::array<KeyState, kKeyCount> keys_{};
  std::vector<KeyChange> keyQueue_;
  std::array<KeyState, kPadButtonCount> buttons_{};
  std::vector<ButtonChange> buttonQueue_;
  // What was fed so far (not what this frame sees): a repeated press drives no action.
  std::array<bool, kKeyCount> keysFedDown_{};
  std::array<bool, kPadButtonCount> buttonsFedDown_{};
  Controls controls_;
  std::vector<ActionState> actions_;
  std::vector<ActionChange> actionQueue_;
  std::vector<Pointer> pointers_;
  std::vector<PointerChange> pointerQueue_;
  Vec2 stick_{0}, pendingStick_{0};
};

}  // namespace kw
