/*
 * Sets the target frame rate and measures the actual one by counting frames over short windows of
 * real time.
 */
#include "game/Utilities/FPS.h"

#include <charconv>
#include <string>

#include "engine/scene/World.h"

void FPS::Awake() { world().time().targetFrameRate = kTargetFrameRate; }

void FPS::Start() {
  _lastUpdateShowTime = static_cast<float>(world().time().realtimeSinceStartup);
  _mFPS = kw::Rect{0, 0, 100, 100};
  _style = kw::LabelStyle{16, kw::Color(1, 0, 0, 1)};
}

void FPS::Update() {
  ++_frames;
  const float now = static_cast<float>(world().time().realtimeSinceStartup);
  // Also keeps the divisor below at 0.05 or more. At 0.02 s per frame the third frame closes the
  // window: 3 / 0.06 = 50.
  if (now - _lastUpdateShowTime < _updateTime) return;
  _fps = _frames / (now - _lastUpdateShowTime);
  _frames = 0;
  _lastUpdateShowTime = now;
}

void FPS::OnDebugOverlay(kw::DebugOverlay& overlay) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, _fps).ptr;
  overlay.Label(_mFPS, "FPS: " + std::string(buffer, end), _style);
}
