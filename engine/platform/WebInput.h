#pragma once

#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/input/Pointer.h"
#include "engine/platform/Gamepad.h"

// The page's touches and mouse as the engine's pointers (emscripten only).
namespace kw::web {

// Feeds every finger on the canvas as a pointer of its own (ids 0 to 31, kept while the finger
// is down, so the joystick keeps its finger while another presses a button) and the mouse as
// kMousePointerId, in the canvas's pixels. The page does not scroll, zoom or select on these
// touches. It opens the sound device, which the browser holds suspended until the first
// touch, click or key wakes it. Keys come through GLFW as on the desktop.
void ListenToPointers(std::function<void(int pointerId, Vec2 position, PointerPhase phase)> feed);

// The first connected gamepad of the standard layout, read through the page's Gamepad API
// (navigator.getGamepads); nothing when there is none.
std::optional<GamepadReading> ReadGamepad();

// The browser's audio: 0 when there is none yet, 1 while it is suspended, 2 once it plays.
int AudioState();

}  // namespace kw::web
