#pragma once

#include "game/DroppedItem/DroppedItemController.h"

// A fruit still hanging on its fruit tree. Enemies chase only loose fruit, which is not one.
class RedFruit : public DroppedItemController {};
