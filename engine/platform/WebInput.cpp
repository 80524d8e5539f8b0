#ifdef __EMSCRIPTEN__

#include "engine/platform/WebInput.h"

#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <memory>
#include <string_view>

#include "engine/audio/internal/AudioDevice.h"
#include "engine/platform/WebPage.h"

namespace kw::web {

namespace {

// Resumes every OpenAL context's audio context while it is suspended; called from inside
// touch, mouse and key events, where the browser allows it.
// clang-format off: JavaScript (the preprocessor reads it: no ===, which it would split)
EM_JS(void, kw_resume_audio, (), {
  if (typeof AL == 'undefined' || !AL.contexts) return;
  for (var id in AL.contexts) {
    var context = AL.contexts[id];
    if (context && context.audioCtx && context.audioCtx.state == 'suspended') context.audioCtx.resume();
  }
});
// clang-format on

// clang-format off: JavaScript
EM_JS(int, kw_gamepads_readable, (), {
  try {
    return navigator.getGamepads && navigator.getGamepads() ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// clang-format on

// clang-format off: JavaScript (the preprocessor reads it: no ===, which it would split)
EM_JS(int, kw_audio_state, (), {
  if (typeof AL == 'undefined' || !AL.contexts) return 0;
  var state = 0;
  for (var id in AL.contexts) {
    var context = AL.contexts[id];
    if (context && context.audioCtx) state = Math.max(state, context.audioCtx.state == 'running' ? 2 : 1);
  }
  return state;
});
// clang-format on

struct Pointers {
  std::function<void(int, Vec2, PointerPhase)> feed;
  // The sound device, open from the start so the first gesture finds it to wake.
  std::shared_ptr<AudioDevice> audio;
  // The browser's touch identifier held by each of our finger ids, or -1.
  std::array<long, 32> fingers;
  bool mouseDown = false;
  Pointers() { fingers.fill(-1); }
};

Pointers& State() {
  static Pointers pointers;
  return pointers;
}

Vec2 CanvasPixels(long clientX, long clientY) {
  // The canvas fills the page from its top-left corner.
  const float ratio = CanvasPixelsPerCssPixel();
  return Vec2(static_cast<float>(clientX), static_cast<float>(clientY)) * ratio;
}

int FingerOf(long identifier, bool claim) {
  auto& fingers = State().fingers;
  for (std::size_t i = 0; i < fingers.size(); ++i)
    if (fingers[i] == identifier) return static_cast<int>(i);
  if (!claim) return -1;
  for (std::size_t i = 0; i < fingers.size(); ++i)
    if (fingers[i] == -1) {
      fingers[i] = identifier;
      return static_cast<int>(i);
    }
  return -1;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
  kw_resume_audio();
  Pointers& state = State();
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    if (!touch.isChanged) continue;
    const Vec2 at = CanvasPixels(touch.clientX, touch.clientY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      const int finger = FingerOf(touch.identifier, true);
      if (finger >= 0 && state.feed) state.feed(finger, at, PointerPhase::Down);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      const int finger = FingerOf(touch.identifier, false);
      if (finger >= 0 && state.feed) state.feed(finger, at, PointerPhase::Move);
    } else {
      const int finger = FingerOf(touch.identifier, false);
      if (finger < 0) continue;
      state.fingers[static_cast<std::size_t>(finger)] = -1;
      if (state.feed) state.feed(finger, at, PointerPhase::Up);
    }
  }
  return EM_TRUE;  // no scrolling, zooming, text selection or mouse events made up from it
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
  Pointers& state = State();
  if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  const Vec2 at = CanvasPixels(event->clientX, event->clientY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    kw_resume_audio();
    state.mouseDown = true;
    if (state.feed) state.feed(kMousePointerId, at, PointerPhase::Down);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    if (state.mouseDown && state.feed) state.feed(kMousePointerId, at, PointerPhase::Move);
  } else if (state.mouseDown) {
    state.mouseDown = false;
    if (state.feed) state.feed(kMousePointerId, at, PointerPhase::Up);
  }
  return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent*, void*) {
  kw_resume_audio();
  return EM_FALSE;  // GLFW reads the key
}

}  // namespace

int AudioState() { return kw_audio_state(); }

std::optional<GamepadReading> ReadGamepad() {
  // A page whose policy forbids gamepads throws from getGamepads: then there is no pad.
  if (!kw_gamepads_readable() || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return std::nullopt;
  // The standard layout's buttons, by their index in the Gamepad API.
  constexpr std::array<PadButton, 17> kStandard = {
      PadButton::A,         PadButton::B,          PadButton::X,        PadButton::Y,
      PadButton::LeftBumper, PadButton::RightBumper, PadButton::LeftTrigger, PadButton::RightTrigger,
      PadButton::Back,      PadButton::Start,      PadButton::LeftStick, PadButton::RightStick,
      PadButton::DpadUp,    PadButton::DpadDown,   PadButton::DpadLeft, PadButton::DpadRight,
      PadButton::Guide};
  const int count = emscripten_get_num_gamepads();
  for (int i = 0; i < count; ++i) {
    EmscriptenGamepadEvent pad;
    if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
    if (std::string_view(pad.mapping) != "standard") continue;
    GamepadReading reading;
    for (int b = 0; b < pad.numButtons && b < static_cast<int>(kStandard.size()); ++b)
      reading.buttons[static_cast<int>(kStandard[b])] = pad.digitalButton[b] || pad.analogButton[b] > 0.5;
    if (pad.numAxes >= 2)
      reading.stick = Vec2(static_cast<float>(pad.axis[0]), static_cast<float>(-pad.axis[1]));
    return reading;
  }
  return std::nullopt;
}

void ListenToPointers(std::function<void(int, Vec2, PointerPhase)> feed) {
  State().feed = std::move(feed);
  State().audio = AudioDevice::Acquire();
  // GLFW would report touches and clicks again as its one mouse.
  if (GLFWwindow* window = glfwGetCurrentContext()) {
    glfwSetMouseButtonCallback(window, nullptr);
    glfwSetCursorPosCallback(window, nullptr);
  }
  const char* canvas = "#canvas";
  emscripten_set_touchstart_callback(canvas, nullptr, EM_FALSE, &OnTouch);
  emscripten_set_touchmove_callback(canvas, nullptr, EM_FALSE, &OnTouch);
  emscripten_set_touchend_callback(canvas, nullptr, EM_FALSE, &OnTouch);
  emscripten_set_touchcancel_callback(canvas, nullptr, EM_FALSE, &OnTouch);
  emscripten_set_mousedown_callback(canvas, nullptr, EM_FALSE, &OnMouse);
  // Moves and the release anywhere on the page, so a drag that leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, &OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, &OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, &OnKey);
}

}  // namespace kw::web

#endif  // __EMSCRIPTEN__
