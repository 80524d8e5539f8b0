#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace kw {

// What a pointer did: as fed by a backend (Down, Move, Up), and as read for the current frame
// (Down: went down in this frame; Move: moved; Stationary: held still; Up: went up in this
// frame, gone in the next).
enum class PointerPhase { Down, Move, Stationary, Up };

// The mouse's pointer id. Each touch finger has its own id, kept while the finger is down.
inline constexpr int kMousePointerId = -1;

// A pointer that is down (or went up in this frame), in screen pixels as the backend
// reports them.
struct Pointer {
  int id = 0;
  Vec2 position{0};
  Vec2 downPosition{0};
  PointerPhase phase = PointerPhase::Stationary;
  std::uint64_t downFrame = 0;  // the frame it went down in
  // Taken by the interface (an element is under it): the world ignores it until it goes up.
  bool captured = false;
};

}  // namespace kw
