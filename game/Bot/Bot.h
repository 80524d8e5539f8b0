#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/System.h"
#include "game/Bot/BotHands.h"
#include "game/Bot/BotPilot.h"

namespace kw {
class Automation;
class SceneObject;
class World;
}  // namespace kw

class BushEnemy;
class DroppedItemController;
class HugeTerrorEnemy;
class LightTowerController;
class SparkController;
class TravelerController;

// The ending the bot plays for: the choice it takes in the ending dialogue.
enum class BotEnding { EndingA, EndingB };
std::optional<BotEnding> BotEndingFromName(const std::string& name);
const char* BotEndingName(BotEnding ending);

// How a bot's play ended.
struct BotOutcome {
  bool reached = false;  // the wanted ending's caption is on the screen
  std::string message;   // what happened, or where the bot got stuck
  double gameTime = 0;
};

// A player that plays by itself, for tests: from the start menu to one of the endings, with
// nothing but a player's inputs (the joystick, keys and taps, fed through the automation so a
// recording of its play replays). It reads the world as a player reads the screen: the burning
// time, the package, the HUD buttons that show, the things lying around, the light tower, the
// spark, the traveler and the enemies, all found by their components and tags, so it plays on
// any map. Its goals, chosen anew every frame:
//
//   StartGame       tap the start button of the start menu
//   Dialogue        read each line to its end, tap on; take the choice that leads to the ending
//   Refuel          burn the fuel in the package before the flame runs low (Q/E, then F)
//   GatherFuel      walk to the nearest fuel lying around, tap the pick-up button
//   TalkToTraveler  once, on the way: the traveler's button, then the dialogue
//   EnterTower      follow the light tower; when it rests and its door button shows, tap it
//   FeedSpark       next to the spark, tap its button while the flame can spare 50 s; after
//                   the tenth feeding, once more for the ending dialogue
//   LeaveTower      out of fuel inside the tower: touch the spark to be taken back out
//
// It sets out for the tower once its flame and package hold a full flame and a minute more (or
// all the feedings left, if less), and comes out for more when the tower's room runs dry. An
// item it walked to for 12 s without coming nearer, reached without being able to pick it up,
// or found guarded by an awake bush on the way, is left alone for 3 minutes: so the bot never
// goes back and forth between a fruit tree and the tower.
// While walking it keeps away from awake bushes and dashing huge terrors. It gives up, naming
// the goal, its place, its target and the game time, when it makes no headway for 30 s or the
// game time runs past `timeLimit`.
class Bot : public kw::System {
 public:
  Bot(kw::Automation& automation, BotEnding wanted, double timeLimit = 1800);

  void Poll(kw::World& world) override;

  // Set once the play has ended, one way or the other; the bot then does nothing more.
  const std::optional<BotOutcome>& outcome() const { return outcome_; }

  static constexpr double kStuckSeconds = 30;

 private:
  struct Ignored {
    kw::Handle<kw::SceneObject> object;
    double until = 0;
  };
  // Every walk to one item, added up: how long, and when (in walked seconds) it last came nearer.
  struct FuelTry {
    kw::Handle<kw::SceneObject> item;
    float best = 0;
    double walked = 0;
    double bestAt = 0;
    double lastAt = 0;
  };

  void StartGame(kw::World& world);
  void Play(kw::World& world);
  void Dialogue(kw::World& world);
  bool Refuel(kw::World& world, float floor);
  void Walk(kw::World& world, const char* goal, const std::string& target, kw::Vec2 to, float stopDistance);
  void WalkToFuel(kw::World& world, DroppedItemController& fuel);
  void Stand(const char* goal);
  bool PickUpWhatIsInReach(kw::World& world);
  DroppedItemController* FuelToFetch(kw::World& world);
  DroppedItemController* NearestFuel(kw::World& world, kw::Vec2 from, bool reachableOnly);
  bool IsIgnored(const kw::SceneObject& object, double now) const;
  void Ignore(kw::SceneObject& object, double now, double seconds);
  void Finish(kw::World& world, bool reached, std::string message);

  kw::Automation* automation_;
  BotEnding wanted_;
  double timeLimit_;
  BotHands hands_;
  BotPilot pilot_;
  std::optional<BotOutcome> outcome_;

  // What it sees this frame.
  kw::Handle<kw::SceneObject> player_;
  kw::Vec2 position_{0};
  std::vector<BotDanger> dangers_;
  double lookedAt_ = -10;
  kw::Handle<SparkController> spark_;
  kw::Handle<LightTowerController> tower_;
  kw::Handle<TravelerController> traveler_;
  std::vector<kw::Handle<BushEnemy>> bushes_;
  std::vector<kw::Handle<HugeTerrorEnemy>> terrors_;

  // Where it is in its play.
  std::string goal_ = "StartGame";
  std::string target_;
  std::string told_;  // the goal and target last written to the log
  double startTapAt_ = -1;
  double lastTapAt_ = -10;
  double lastFeedAt_ = -10;
  double lastLineAt_ = -10;
  bool askedForTheEnding_ = false;
  bool endingChosen_ = false;
  double chosenAt_ = -1;
  bool talkedToTraveler_ = false;
  double travelerSince_ = -1;
  double doorWaitSince_ = -1;
  double backOffUntil_ = -1;
  std::vector<Ignored> ignored_;
  std::vector<FuelTry> fuelTries_;
  kw::Handle<kw::SceneObject> fuelTarget_;
  double fuelTargetSince_ = 0;
  double fuelChosenAt_ = -10;
  double travelerCheckedAt_ = -10;
  bool travelerReachable_ = false;
  double reachCheckedAt_ = -10;
  bool sparkReachable_ = false;

  // Headway toward the current target.
  std::string headwayKey_;
  float bestDistance_ = 0;
  double bestAt_ = 0;
};
