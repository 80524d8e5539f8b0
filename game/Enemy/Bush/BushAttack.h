#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class BushEnemy;

// Sits beside the bush's Animator; the strike frame of the attack animation calls Attack.
class BushAttack : public kw::Behaviour {
 public:
  void Awake() override;
  void Attack();

 private:
  kw::Handle<BushEnemy> _bush;
};
