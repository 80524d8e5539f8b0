#pragma once

#include "engine/core/Handle.h"
#include "game/DroppedItem/DroppedItemController.h"

class FruitTree;

// A fruit still hanging on its fruit tree. Enemies chase only loose fruit, which is not one.
// Picked, it tells its tree, which grows a new one in its slot later.
class RedFruit : public DroppedItemController {
 public:
  void OnPickUp() override;

  void Start() override;
  void OnEnable() override;

  kw::Handle<FruitTree> fruitTree;
  int idx = 0;
};
