#pragma once

#include "engine/data/ComponentRegistry.h"
#include "game/GameEntity.h"

// A wood nest. The player's first strike wakes normalWoods to maxWoods - 1 living woods out
// of it, later strikes of the player do nothing; every strike of a huge terror releases
// allWoods living woods and damages the nest. Hits never move it.
class WoodNest : public GameEntity {
 public:
  static void Reflect(kw::TypeBuilder<WoodNest>& t) {
    GameEntity::Reflect(t);
    t.Field("allWoods", &WoodNest::allWoods)
        .Field("maxWoods", &WoodNest::maxWoods)
        .Field("normalWoods", &WoodNest::normalWoods);
  }

  void OnDie() override {}
  bool OnHurt(GameEntity* attacker, kw::Vec2 direction, float damage) override;
  bool walks() const override { return false; }

  void Awake() override;

  int allWoods = 5;     // released by each strike of a huge terror
  int maxWoods = 3;     // exclusive upper bound of the player's first release
  int normalWoods = 2;  // inclusive lower bound of it

  bool isHurt() const { return _isHurt; }

 private:
  void ReleaseWoods(int count);

  bool _isHurt = false;
};
