#pragma once

#include "engine/render/DebugOverlay.h"
#include "engine/scene/Behaviour.h"

// Aims the game at 120 frames per second and shows the frame rate, counted on real time, as
// "FPS: 60" on the debug overlay.
class FPS : public kw::Behaviour {
 public:
  static constexpr int kTargetFrameRate = 120;

  float fps() const { return _fps; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDebugOverlay(kw::DebugOverlay& overlay) override;

 private:
  float _lastUpdateShowTime = 0;
  float _updateTime = 0.05f;
  int _frames = 0;
  float _fps = 0;
  kw::Rect _mFPS{0, 0, 100, 100};
  kw::LabelStyle _style{16, kw::Color(1, 0, 0, 1)};
};
