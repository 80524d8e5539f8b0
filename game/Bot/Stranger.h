#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/System.h"
#include "game/Bot/Bot.h"
#include "game/Bot/BotHands.h"
#include "game/Bot/StrangerEyes.h"
#include "game/Bot/StrangerMap.h"
#include "game/Bot/StrangerTally.h"

namespace kw {
class Automation;
class SceneObject;
class World;
}  // namespace kw

// A first-time player, for tuning the game: it knows nothing of the map and sees only what
// its eyes show (StrangerEyes: what a light falls on, on the screen) and the HUD (the life
// line, the package, the buttons that show, the dialogue and the captions). It plays through
// the player's inputs only (BotHands, fed through the automation), so its plays record and
// replay. Its goals, chosen anew every frame:
//
//   StartGame        tap the start button of the start menu
//   Dialogue         read each line; in a menu take the first choice, in the spark's last
//                    menu the choice of its ending (the first lights the tower, the second
//                    walks away)
//   Flee             a creature runs at it: run to the known ground furthest from it
//   Fight            a bush that chased it rests near by and a weapon is in the package:
//                    select it, hold the attack button, let go
//   Refuel           the life line runs low: burn fuel from the package (Q/E, then F)
//   PickUp           the pick-up button shows over fuel or a weapon: tap it
//   GatherFuel       walk to fuel it has seen
//   TalkToTraveler   once it has seen the traveler; what the traveler says of the walking
//                    tower and the spark is what sends it to them
//   EnterTower       once told, and with fuel for some feedings: to the tower, or to a place it
//                    saw the tower rest, and wait; tap the door when it shows (a door button
//                    that shows on the way is tapped anyway, out of curiosity)
//   FeedSpark        in the room, while the flame can spare a feeding; the ending after ten
//   LeaveTower       out of fuel in the room: touch the spark
//   LookForFruit     low, with no fuel in sight or in mind: back to a fruit tree seen before
//   Explore          walk to the nearest edge of the ground it knows (when low, only as far
//                    as the flame will carry it)
//
// It dies as a player dies (an empty package far from fuel, strikes), comes back where the
// game puts it and plays on with what it remembers. It ends at an ending's caption or when
// the game time passes `timeLimit`.
class Stranger : public kw::System {
 public:
  Stranger(kw::Automation& automation, BotEnding wanted, double timeLimit = kDefaultTimeLimit);

  void Poll(kw::World& world) override;

  const std::optional<BotOutcome>& outcome() const { return outcome_; }
  const StrangerMap& map() const { return map_; }
  const StrangerEyes& eyes() const { return eyes_; }
  const StrangerTally& tally() const { return tally_; }
  BotEnding wanted() const { return wanted_; }

  // The ending played for when none is asked: one of the two, from the seed.
  static BotEnding EndingForSeed(std::uint64_t seed);

  static constexpr double kDefaultTimeLimit = 2400;  // 40 minutes

 private:
  void StartGame(kw::World& world);
  void Play(kw::World& world);
  void Dialogue(kw::World& world);
  void Finish(kw::World& world, bool reached, std::string message);

  // Hands.
  bool Refuel(kw::World& world, float floor, bool anyFuel);
  bool PickUpWhatIsInReach(kw::World& world);
  bool Fight(kw::World& world);
  bool TapShown(kw::World& world, kw::SceneObject* button);

  // Legs.
  void Plan(kw::World& world);
  void Walk(kw::World& world, const char* goal, kw::Vec2 target, float stopDistance);
  void Stand(const char* goal);
  std::optional<StrangerMap::Cell> ReachedCellNear(kw::Vec2 target) const;
  std::optional<float> WalkingCost(kw::Vec2 target) const;

  // Goals outside the tower.
  bool Flee(kw::World& world);
  bool GatherFuel(kw::World& world, float withinCost);
  bool Explore(kw::World& world, float withinCost);
  bool LookAtFruitTrees(kw::World& world);
  bool SeekTower(kw::World& world);

  float CarriedFuel(kw::World& world) const;
  bool CarriesWeapon(kw::World& world) const;
  bool HasRoomFor(kw::World& world, int itemId) const;

  kw::Automation* automation_;
  BotEnding wanted_;
  double timeLimit_;
  BotHands hands_;
  StrangerMap map_;
  StrangerEyes eyes_;
  StrangerTally tally_;
  std::optional<BotOutcome> outcome_;

  // This frame.
  kw::Vec2 position_{0};
  float life_ = 0;  // the burning time as the life line shows it
  double lookedAt_ = -1;

  // Where it is in its play.
  std::string goal_ = "StartGame";
  std::string target_;
  std::string told_;
  double startTapAt_ = -1;
  double lastTapAt_ = -10;
  double lastLineAt_ = -10;
  double lastFeedAt_ = -10;
  bool knowsTheTower_ = false;
  bool knowsTheSpark_ = false;
  bool talked_ = false;
  bool endingChosen_ = false;
  bool playerWasThere_ = false;
  float lastLife_ = -1;
  double struckAt_ = -10;
  struct Feared {
    kw::Vec2 position{0};
    double since = 0;
  };
  std::vector<Feared> feared_;  // where creatures struck it
  double backOffUntil_ = -1;
  double doorWaitSince_ = -1;
  double waitingSince_ = -1;

  // Fighting: the attack button held down.
  bool holdingAttack_ = false;
  double attackSince_ = 0;
  kw::Vec2 attackFinger_{0};

  // The way: planned over the remembered ground every so often.
  double plannedAt_ = -10;
  kw::Vec2 plannedFrom_{0};
  std::size_t plannedOpenCount_ = 0;
  std::vector<kw::Vec2> way_;
  kw::Vec2 wayTarget_{1e9f};
  std::optional<StrangerMap::Cell> frontier_;
  std::optional<StrangerMap::Cell> lastFrontier_;
  double frontierSince_ = 0;
  double arrivedAt_ = -1;
  struct GivenUp {
    StrangerMap::Cell cell;
    double until = 0;
  };
  std::vector<GivenUp> givenUp_;  // edges that stayed edges when stood at
  kw::Vec2 fleeFrom_{0};
  double fleeUntil_ = -1;
  struct Ignored {
    kw::Handle<kw::SceneObject> object;
    double until = 0;
  };
  std::vector<Ignored> ignored_;
  std::map<std::pair<float, float>, double> lookedAtTree_;  // when each fruit tree was last looked at
  kw::Handle<kw::SceneObject> fetching_;
  double fetchingSince_ = 0;
  // Pinned: pushing without moving.
  kw::Vec2 lastPosition_{0};
  double lastMovedAt_ = 0;
  double sidestepUntil_ = -1;
  kw::Vec2 sidestep_{0};
  int side_ = 1;
};
