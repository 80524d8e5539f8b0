#pragma once

// Whether the lighthouse stands still; owned by its LightHouseControl.
class LightHouseStatus {
 public:
  void Still() { ifStill = true; }
  void UnStill() { ifStill = false; }

  bool ifStill = false;
};
