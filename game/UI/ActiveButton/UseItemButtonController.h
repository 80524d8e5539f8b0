#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class PackageManager;

// The HUD's use button: a click uses the active item.
class UseItemButtonController : public kw::Behaviour {
 public:
  void Awake() override;

 private:
  kw::Handle<PackageManager> _packageManager;
};
