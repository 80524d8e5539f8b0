#pragma once

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "game/Enemy/EnemyBasic.h"

namespace kw {
class TextLabel;
}

// A plain enemy without states that shows its hit points ("70/100") on the label of its
// child "Canvas/HealthPoint".
class BadNormalEnemy : public EnemyBasic {
 public:
  static void Reflect(kw::TypeBuilder<BadNormalEnemy>& t) { GameEntity::Reflect(t); }

  void Start() override;
  bool OnHurt(GameEntity* attacker, kw::Vec2 direction, float damage) override;

 private:
  void ShowHp(float hp);

  kw::Handle<kw::TextLabel> _text;
};
