#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class HugeTerrorEnemy;

// The huge terror's fruit-finding trigger area. It carries a kinematic body of its own, so
// its contacts stay apart from those of the terror's body; it hands every body that enters
// it to the terror above it.
class HugeTerrorFindRange : public kw::Behaviour {
 public:
  void Awake() override;
  void OnTriggerEnter(kw::Collider& other) override;

 private:
  kw::Handle<HugeTerrorEnemy> _terror;
};
