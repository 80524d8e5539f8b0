#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/Pointer.h"

namespace kw {

// Keys, axes and pointers as seen by one frame. Backends and scripts feed events at any time;
// they take effect when the next frame starts (AdvanceFrame), so "went down in this frame" is
// exact. A key or pointer that goes down and up again before a frame starts is seen down in
// that frame and up in the next one: no press is lost and a key that went down is also held.
class InputState {
 public:
  // --- feeding ---
  void FeedKey(Key key, bool down);
  // Down, Move or Up of one pointer (kMousePointerId for the mouse, a finger's id for touch).
  // A move of a pointer that is not down is ignored.
  void FeedPointer(int id, Vec2 screenPosition, PointerPhase phase);
  // A gamepad stick, x to the right and y up, each -1 to 1.
  void FeedGamepadStick(Vec2 stick);

  // Applies what was fed since the last call; `frame` is the number of the frame that starts.
  void AdvanceFrame(std::uint64_t frame);
  std::uint64_t frame() const { return frame_; }

  // --- keys ---
  bool GetKey(Key key) const { return keys_[Index(key)].held; }
  bool GetKeyDown(Key key) const { return keys_[Index(key)].down; }
  bool GetKeyUp(Key key) const { return keys_[Index(key)].up; }

  // "Horizontal" (A/D, left/right arrows) or "Vertical" (S/W, down/up arrows): -1, 0 or 1,
  // opposite keys cancel; a gamepad stick past half way adds its direction. Other names: 0.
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
  struct PointerChange {
    int id;
    Vec2 position;
    PointerPhase phase;
  };

  static int Index(Key key) { return static_cast<int>(key); }
  void ApplyKeys();
  void ApplyPointers();
  // False when the change has to wait for the next frame.
  bool ApplyPointer(const PointerChange& change);
  Pointer* Find(int id);

  std::uint64_t frame_ = 0;
  std::array<KeyState, kKeyCount> keys_{};
  std::vector<KeyChange> keyQueue_;
  std::vector<Pointer> pointers_;
  std::vector<PointerChange> pointerQueue_;
  Vec2 stick_{0}, pendingStick_{0};
};

}  // namespace kw
