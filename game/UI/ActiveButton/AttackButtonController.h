#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

namespace kw {
class Image;
}
class PlayFightController;

// The HUD's attack button: held down it charges the player's throw, and the image of its
// first child fills up with the charge.
class AttackButtonController : public kw::Behaviour {
 public:
  void Awake() override;
  void Update() override;

 private:
  void Press();
  void Release();
  PlayFightController* FightController();

  kw::Handle<PlayFightController> _playFightController;
  kw::Handle<kw::Image> _image;
};
