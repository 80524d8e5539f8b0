/*
 * Collects input events in queues and applies them when a frame starts, so that the state stays
 * the same during the frame. A key or pointer goes through at most one press or release per frame;
 * what does not fit stays queued, in order, for the next one. The stick has no queue: the last
 * value fed counts.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace kw {

namespace {

// Each direction counts once however many of its keys are held: A with LeftArrow gives -1, not -2,
// and A with D gives 0.
float KeyAxis(const InputState& input, Key negative, Key altNegative, Key positive, Key altPositive) {
  const bool neg = input.GetKey(negative) || input.GetKey(altNegative);
  const bool pos = input.GetKey(positive) || input.GetKey(altPositive);
  return static_cast<float>(pos) - static_cast<float>(neg);
}

// Half way itself counts: 0.5 gives 1, 0.49 gives 0 and -0.7 gives -1.
float StickAxis(float value) {
  constexpr float kHalfWay = 0.5f;
  return std::abs(value) >= kHalfWay ? std::copysign(1.0f, value) : 0.0f;
}

}  // namespace

void InputState::FeedKey(Key key, bool down) {
  // Values outside the key table are dropped here, so ApplyKeys can index `keys_` without a check.
  if (Index(key) < 0 || Index(key) >= kKeyCount) return;
  keyQueue_.push_back({key, down});
}

void InputState::FeedPointer(int id, Vec2 screenPosition, PointerPhase phase) {
  pointerQueue_.push_back({id, screenPosition, phase});
}

void InputState::FeedGamepadStick(Vec2 stick) { pendingStick_ = glm::clamp(stick, Vec2(-1), Vec2(1)); }

void InputState::AdvanceFrame(std::uint64_t frame) {
  // Set first, because ApplyPointer stamps new pointers with it.
  frame_ = frame;
  ApplyKeys();
  ApplyPointers();
  stick_ = pendingStick_;
}

void InputState::ApplyKeys() {
  for (KeyState& k : keys_) k.down = k.up = false;
  // A key that already changed in this frame keeps its later changes for the next frame.
  std::array<bool, kKeyCount> waiting{};
  std::vector<KeyChange> later;
  for (const KeyChange& change : keyQueue_) {
    const int i = Index(change.key);
    KeyState& k = keys_[i];
    // Once one change of a key waits, its later ones must wait too. Down, up, down fed at once
    // gives down, up and down in three frames; without `waiting` the last down would match the
    // held key in the first frame and be dropped as a repeat.
    if (waiting[i] || ((k.down || k.up) && change.down != k.held)) {
      waiting[i] = true;
      later.push_back(change);
      continue;
    }
    if (change.down == k.held) continue;  // auto-repeat, or a release of a key not held
    k.held = change.down;
    (change.down ? k.down : k.up) = true;
  }
  keyQueue_ = std::move(later);
}

void InputState::ApplyPointers() {
  // Pointers that went up were kept for one frame so that it could be read. They go before new
  // changes are applied, which lets the same id go down again now.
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

// A release waits if the pointer went down in this frame, and a new press waits if it went up in
// this frame. Other changes are used up at once, even when they have no effect.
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
  // Only a still pointer becomes a moving one. One that went down in this frame keeps Down, so a
  // quick drag does not hide the press.
  if (p->phase == PointerPhase::Stationary) p->phase = PointerPhase::Move;
  return true;
}

float InputState::GetAxisRaw(std::string_view axis) const {
  float value = 0;
  if (axis == "Horizontal")
    value = KeyAxis(*this, Key::A, Key::LeftArrow, Key::D, Key::RightArrow) + StickAxis(stick_.x);
  else if (axis == "Vertical")
    value = KeyAxis(*this, Key::S, Key::DownArrow, Key::W, Key::UpArrow) + StickAxis(stick_.y);
  // Keys and stick can add up to 2 or -2, so the sum is cut back; D with the stick to the left
  // gives 0.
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
  // The flag lives in the pointer's entry, which is erased the frame after it goes up, so the next
  // press with the same id starts uncaptured.
  if (Pointer* p = Find(id)) p->captured = true;
}

bool InputState::IsPointerCaptured(int id) const {
  const Pointer* p = FindPointer(id);
  return p && p->captured;
}

}  // namespace kw
