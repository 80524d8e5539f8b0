#pragma once

#include "engine/scene/Behaviour.h"

class DroppedItemController;

// The player's pick-up range as the dropped items see it: the behaviour on the object tagged
// "Player" that the items report to while the player stands at them (the inventory
// controller).
class PickUpRange : public kw::Behaviour {
 public:
  virtual void ItemIntoRange(DroppedItemController* item) = 0;
  // Nothing happens for an item that is not in the range.
  virtual void ItemLeaveRange(DroppedItemController* item) = 0;
};
