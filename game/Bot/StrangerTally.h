#pragma once

#include <string>
#include <vector>

class StrangerMap;

namespace kw {
class World;
}

// The measuring side of a stranger's play, for the tuning table: it reads the game's state
// itself (the burning time, the package, the spark's count), which the stranger's eyes never
// do, and none of it feeds back into the play.
class StrangerTally {
 public:
  // Once a frame of the game scene.
  void Observe(kw::World& world, const StrangerMap& map);

  int deaths() const { return deaths_; }
  float fuelPickedUp() const { return pickedUp_; }
  float fuelBurnt() const { return burnt_; }
  int strikes() const { return strikes_; }
  // The forest's places (docs/MAP.md) whose middle never came on the screen; empty on other maps.
  std::vector<std::string> placesNeverFound(const StrangerMap& map) const;

  // "deaths 1, fuel picked up 540 s, burnt 480 s, strikes 3, never found: lake, bush thicket"
  std::string Summary(const StrangerMap& map) const;

 private:
  bool seen_ = false;
  bool playerThere_ = false;
  bool forest_ = false;
  float carried_ = 0;
  float burning_ = 0;
  float sparkRemain_ = -1;
  int deaths_ = 0;
  float pickedUp_ = 0;
  float burnt_ = 0;
  int strikes_ = 0;
};
