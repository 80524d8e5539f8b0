#include "game/Bot/Bot.h"
#include "game/Bot/BotReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>

#include "engine/automation/Automation.h"
#include "engine/core/Log.h"
#include "engine/dialogue/DialogueBox.h"
#include "engine/dialogue/DialogueScript.h"
#include "engine/dialogue/Flowchart.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiText.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/Enemy/Bush/BushEnemy.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"
#include "game/Entity/LightTower/LightTowerController.h"
#include "game/Entity/Traveler/TravelerController.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameSceneController.h"
#include "game/Game/SparkController.h"
#include "game/Game/StartMenuController.h"
#include "game/Package/PackageLocalItem.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageTableItem.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Player/PackageManager.h"
#include "game/UI/UIManager.h"
#include "game/Utilities/FsmManager.h"

namespace {

// How the bot spends its flame.
constexpr float kFeedCost = SparkController::kCost;
constexpr float kFeedMargin = 12;   // left over after a feeding, for the walk and the wait
constexpr float kRefuelBelow = 90;  // the flame is topped up below this much
constexpr float kReserve = 80;      // fuel beyond the feedings, for the ways in between
constexpr float kSetOutWith = PackageLocalItemsData::kMaxBurningTime + 60;  // burning and carried
constexpr double kFuelPatience = 12;       // seconds of walking to one item without coming nearer
constexpr double kFuelIgnoreSeconds = 180;  // then it is left alone this long
constexpr double kTapGap = 0.25;    // between two taps, as a quick thumb
constexpr double kFeedGap = 1.2;    // the spark's cool-down, and a breath
constexpr double kLineReadSeconds = 0.4;
constexpr double kPickUpPatience = 3;  // at an item whose pick-up button never shows
constexpr double kTravelerPatience = 40;
constexpr double kDoorPatience = 1.5;
constexpr double kChooseAgainSeconds = 1;
constexpr double kLookAgainSeconds =
    0.5;  // the world's standing things are looked up this often  // fuel to fetch is chosen again this often
          // // standing in the resting tower's door without its button

using bot_readout::PlaneOf;
using bot_readout::Place;
using bot_readout::Seconds;
using bot_readout::Shown;

// Fuel carried in the package: the burning time of every burning entry.
float CarriedFuel(const PackageLocalItemsData& store) {
  // An entry with 30 remaining and a count of 2 adds 60. A store without a list carries 0.
  float fuel = 0;
  if (store.packageLocalItemList)
    for (const auto& entry : *store.packageLocalItemList)
      fuel += entry->remain * static_cast<float>(entry->num);
  return fuel;
}

bool HasRoomFor(const PackageLocalItemsData& store, const PackageTableItem& record) {
  // A full package can still take a cumulative item when an entry with the same id is already
  // there to stack on.
  if (store.count() < PackageManager::maxPackageCellCount) return true;
  if (!record.isCumulative) return false;
  return store.FindLocalItem(record.id) != nullptr;
}

bool IsFuel(const DroppedItemController& item) {
  // Callers dereference tableItem once this has returned true, so the null test must stay part of
  // it. An item already flying to the player is no longer worth walking to.
  return item.isCanPickUp && !item.isMovingToPlayer() && item.tableItem &&
         item.tableItem->type == ItemType::Burning;
}

// Does a choice lead, through jumps and further menus, to a call of the ending's operation?
bool LeadsTo(const kw::DialogueBlocks& blocks, const std::string& blockName, const std::string& ending,
             std::set<std::string>& seen) {
  // Each block is entered once per search, which ends loops of jumps. A block seen before answers
  // false, so every new question needs an empty set.
  if (!seen.insert(blockName).second) return false;
  const kw::DialogueBlock* block = blocks.Find(blockName);
  if (!block) return false;
  for (const kw::DialogueCommand& command : block->commands) {
    using Kind = kw::DialogueCommand::Kind;
    if (command.kind == Kind::Call) {
      const std::string& name = command.call.name;
      // The ending must be the last dotted part of the call's name: for "EndingA", "x.EndingA"
      // matches, while "EndingA" alone and "x.OtherEndingA" do not. The size test comes first so
      // that the index of the dot cannot go below zero.
      if (name.size() > ending.size() &&
          name.compare(name.size() - ending.size(), ending.size(), ending) == 0 &&
          name[name.size() - ending.size() - 1] == '.')
        return true;
    } else if (command.kind == Kind::Jump) {
      // A jump leaves the block for good, so its target gives the answer and the commands after it
      // are not looked at. The same holds for a menu.
      return LeadsTo(blocks, command.block, ending, seen);
    } else if (command.kind == Kind::Menu) {
      for (const kw::DialogueChoice& choice : command.choices)
        if (LeadsTo(blocks, choice.block, ending, seen)) return true;
      return false;
    }
  }
  return false;
}

kw::UiText* LabelOf(const kw::Button& button) {
  // A text on the button itself is preferred to one found among its children.
  if (kw::UiText* own = button.gameObject().GetComponent<kw::UiText>()) return own;
  return button.gameObject().GetComponentInChildren<kw::UiText>();
}

}  // namespace

// The match is exact and case-sensitive; any other name gives no ending.
std::optional<BotEnding> BotEndingFromName(const std::string& name) {
  if (name == "EndingA") return BotEnding::EndingA;
  if (name == "EndingB") return BotEnding::EndingB;
  return std::nullopt;
}

// Besides the messages, Dialogue passes this name to LeadsTo, so it has to equal the operation's
// name in the dialogue scripts.
const char* BotEndingName(BotEnding ending) { return ending == BotEnding::EndingA ? "EndingA" : "EndingB"; }

Bot::Bot(kw::Automation& automation, BotEnding wanted, double timeLimit, BotDevice device)
    : automation_(&automation), wanted_(wanted), timeLimit_(timeLimit), hands_(automation, device) {}

// Steering is zeroed so that no walk outlasts the run. Storing the outcome makes later calls of
// Poll return at once.
void Bot::Finish(kw::World& world, bool reached, std::string message) {
  hands_.Steer(kw::Vec2(0));
  outcome_ = BotOutcome{reached, std::move(message), world.time().time};
  world.Quit();
}

void Bot::Poll(kw::World& world) {
  if (outcome_) return;
  hands_.Release(world);
  const double now = world.time().time;
  if (goal_ + target_ != told_) {
    told_ = goal_ + target_;
    kw::Log::Info("bot: " + Seconds(now) + " at " + Place(position_) + ": " + goal_ +
                  (target_.empty() ? "" : " -> " + target_));
  }
  if (now > timeLimit_) {
    Finish(world, false,
           "bot ran out of time (" + Seconds(timeLimit_) + ") at " + Place(position_) + " in goal " + goal_ +
               (target_.empty() ? "" : " walking to " + target_));
    return;
  }
  const kw::Scene* scene = world.activeScene();
  if (!scene) return;
  if (scene->buildIndex() == 0) {
    StartGame(world);
  } else {
    Play(world);
  }
}

void Bot::StartGame(kw::World& world) {
  goal_ = "StartGame";
  const double now = world.time().time;
  auto* button = world.FindObjectOfType<StartButtonController>();
  if (!button) return;
  // Once; again only if the game has not begun a few seconds later.
  if (startTapAt_ >= 0 && now - startTapAt_ < 5) return;
  if (now < 0.5) return;  // the menu has just come up
  // The time is noted only when the tap was accepted, so a refused one is tried again at the next
  // call.
  if (hands_.Tap(world, button->gameObject())) startTapAt_ = now;
}

// Clearing the headway key makes the next Walk start its stuck clock anew, even towards the same
// target, so time spent standing is never taken for being stuck.
void Bot::Stand(const char* goal) {
  goal_ = goal;
  target_.clear();
  headwayKey_.clear();
  hands_.Steer(kw::Vec2(0));
}

void Bot::Walk(kw::World& world, const char* goal, const std::string& target, kw::Vec2 to,
               float stopDistance) {
  goal_ = goal;
  target_ = target;
  const double now = world.time().time;
  // Goal and target name together identify a walk. When either changes, the best distance, its
  // time and the pilot's memory start over.
  const std::string key = goal_ + "/" + target;
  const float distance = glm::distance(position_, to);
  if (key != headwayKey_) {
    headwayKey_ = key;
    bestDistance_ = distance;
    bestAt_ = now;
    pilot_.Forget();
  }
  const kw::Vec2 steer = pilot_.Steer(world, position_, to, stopDistance, dangers_);
  hands_.Steer(steer);
  // Headway means coming more than half a unit nearer than the best so far, or the pilot asking
  // for no movement. With a best of 10, a distance of 9.6 leaves the clock running while 9.4
  // restarts it and becomes the new best. Small gains leave the best untouched, so slow progress
  // adds up until it counts. The distance is a straight line, so a long detour must bring the bot
  // nearer before kStuckSeconds run out.
  if (steer == kw::Vec2(0) || distance < bestDistance_ - 0.5f) {
    bestDistance_ = std::min(bestDistance_, distance);
    bestAt_ = now;
  } else if (now - bestAt_ > kStuckSeconds) {
    Finish(world, false,
           "bot stuck for " + Seconds(kStuckSeconds) + " at " + Place(position_) + " walking to " + target +
               " " + Place(to) + " in goal " + goal_ + " at " + Seconds(now));
  }
}

void Bot::WalkToFuel(kw::World& world, DroppedItemController& fuel) {
  kw::SceneObject& item = fuel.gameObject();
  const double now = world.time().time;
  const kw::Vec2 at = PlaneOf(item);
  const float distance = glm::distance(position_, at);
  // Headway kept per item over every walk to it, however the goals switch between: a fruit
  // that the bot went for again and again (between it and the tower) without coming nearer is
  // left alone for a good while.
  auto tried = std::find_if(fuelTries_.begin(), fuelTries_.end(),
                            [&](const FuelTry& t) { return t.item.get() == &item; });
  if (tried == fuelTries_.end()) {
    std::erase_if(fuelTries_, [](const FuelTry& t) { return !t.item; });
    fuelTries_.push_back({kw::Handle<kw::SceneObject>(&item), distance, 0, 0, now});
    tried = fuelTries_.end() - 1;
  }
  if (now - tried->lastAt < 0.5) tried->walked += now - tried->lastAt;
  tried->lastAt = now;
  if (distance < tried->best - 0.5f) {
    tried->best = distance;
    tried->bestAt = tried->walked;
  }
  if (tried->walked - tried->bestAt > kFuelPatience) {
    Ignore(item, now, kFuelIgnoreSeconds);
    tried->bestAt = tried->walked;
    fuelChosenAt_ = -10;
  }
  Walk(world, "GatherFuel", item.name(), at, 0.15f);
}

bool Bot::IsIgnored(const kw::SceneObject& object, double now) const {
  // An expired entry may still be in the list, so the time is tested here as well.
  return std::any_of(ignored_.begin(), ignored_.end(),
                     [&](const Ignored& i) { return i.object.get() == &object && now < i.until; });
}

void Bot::Ignore(kw::SceneObject& object, double now, double seconds) {
  // Adding doubles as the clean-up of expired entries and of handles that no longer resolve. An
  // object may have several entries; it stays ignored until the last of them ends.
  std::erase_if(ignored_, [&](const Ignored& i) { return !i.object || now >= i.until; });
  ignored_.push_back({kw::Handle<kw::SceneObject>(&object), now + seconds});
}

DroppedItemController* Bot::FuelToFetch(kw::World& world) {
  const double now = world.time().time;
  // Within a second of the last choice the same item is kept, which stops the bot from wavering
  // between two. If the item still exists but no longer qualifies (hidden, ignored or flying to
  // the player), a new search follows at once.
  if (now - fuelChosenAt_ < kChooseAgainSeconds) {
    DroppedItemController* kept = fuelTarget_ ? fuelTarget_->GetComponent<DroppedItemController>() : nullptr;
    if (kept && fuelTarget_->activeInHierarchy() && IsFuel(*kept) && !IsIgnored(*fuelTarget_, now))
      return kept;
    if (!fuelTarget_) return nullptr;  // none was found a moment ago
  }
  DroppedItemController* fuel = NearestFuel(world, position_, true);
  fuelChosenAt_ = now;
  if (!fuel) {
    fuelTarget_ = {};
    return nullptr;
  }
  // The start time changes only with the item. Choosing the same one again does not renew the
  // patience that Play measures from it.
  if (fuelTarget_.get() != &fuel->gameObject()) {
    fuelTarget_ = kw::Handle<kw::SceneObject>(&fuel->gameObject());
    fuelTargetSince_ = now;
  }
  return fuel;
}

DroppedItemController* Bot::NearestFuel(kw::World& world, kw::Vec2 from, bool reachableOnly) {
  const double now = world.time().time;
  const PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  std::vector<std::pair<float, DroppedItemController*>> candidates;
  for (DroppedItemController* item : world.FindObjectsOfType<DroppedItemController>()) {
    if (!IsFuel(*item) || IsIgnored(item->gameObject(), now) || !HasRoomFor(store, *item->tableItem))
      continue;
    const kw::Vec2 at = PlaneOf(item->gameObject());
    bool guarded = false;
    for (const BotDanger& danger : dangers_)
      if (danger.weight > 1 && glm::distance(at, danger.position) < danger.radius) guarded = true;
    if (guarded) {
      // Guarded on the way to it: going back for it would wake the guard again and again.
      if (fuelTarget_.get() == &item->gameObject()) Ignore(item->gameObject(), now, kFuelIgnoreSeconds);
      continue;
    }
    candidates.emplace_back(glm::distance(from, at), item);
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // The nearest few by the way there, not as the crow flies.
  DroppedItemController* best = nullptr;
  float bestLength = 0;
  for (std::size_t i = 0; i < candidates.size() && i < 4; ++i) {
    DroppedItemController* item = candidates[i].second;
    const kw::Vec2 at = PlaneOf(item->gameObject());
    if (!BotPilot::CanGetTo(world, from, at, 0.8f)) {
      if (reachableOnly) Ignore(item->gameObject(), now, 10);
      continue;
    }
    const std::vector<kw::Vec2> way = BotPilot::FindWay(world, from, at);
    const float length = way.empty() ? glm::distance(from, at) : BotPilot::Length(way);
    if (!best || length < bestLength) {
      best = item;
      bestLength = length;
    }
  }
  return best;
}

bool Bot::PickUpWhatIsInReach(kw::World& world) {
  UIManager* ui = UIManager::instance();
  auto* packageManager = player_ ? player_->GetComponent<PackageManager>() : nullptr;
  if (!ui || !packageManager || !Shown(ui->pickUpButtonTransform())) return false;
  const std::vector<DroppedItemController*> inRange = packageManager->itemsInRange();
  // The first item in range decides: if it is not fuel nothing is tapped, even with fuel further
  // down the list.
  if (inRange.empty() || !inRange.front() || !IsFuel(*inRange.front())) return false;
  if (!HasRoomFor(PackageLocalItemsData::Of(world), *inRange.front()->tableItem)) return false;
  const double now = world.time().time;
  // lastTapAt_ is shared with the key presses and the other taps, so the gap holds across all of
  // them.
  if (now - lastTapAt_ < kTapGap) return false;
  if (!hands_.Tap(world, *ui->pickUpButtonTransform())) return false;
  lastTapAt_ = now;
  return true;
}

// Burns the fuel in the package that fits under the maximum, biggest first, while the flame is
// below `floor`: Q and E to its cell, then F.
bool Bot::Refuel(kw::World& world, float floor) {
  const PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  auto* packageManager = player_ ? player_->GetComponent<PackageManager>() : nullptr;
  if (!packageManager || !store.packageLocalItemList || store.burningTime >= floor || hands_.busy())
    return false;
  const double now = world.time().time;
  if (now - lastTapAt_ < kTapGap) return false;
  const auto& list = *store.packageLocalItemList;
  int chosen = -1;
  float chosenRemain = 0;
  for (std::size_t i = 0; i < list.size() && i < PackageManager::maxPackageCellCount; ++i) {
    const float remain = list[i]->remain;
    if (remain <= 0) continue;
    const bool fits = store.burningTime + remain <= PackageLocalItemsData::kMaxBurningTime;
    const bool urgent = store.burningTime < 30;
    if (!fits && !urgent) continue;
    if (chosen < 0 || (fits && remain > chosenRemain)) {
      chosen = static_cast<int>(i);
      chosenRemain = remain;
    }
  }
  if (chosen < 0) return false;
  const int selected = packageManager->currentActiveItemIndex();
  if (selected < chosen) {
    hands_.Press(world, kw::Key::E);
  } else if (selected > chosen) {
    hands_.Press(world, kw::Key::Q);
  } else {
    hands_.Press(world, kw::Key::F);
  }
  lastTapAt_ = now;
  return true;
}

void Bot::Dialogue(kw::World& world) {
  Stand("Dialogue");
  const double now = world.time().time;
  kw::DialogueBox* box = world.FindObjectOfType<kw::DialogueBox>();
  if (!box || hands_.busy() || now - lastTapAt_ < kTapGap) return;

  std::vector<kw::Button*> choices;
  // The active choice buttons make up the menu on the screen; when there are none, the box is
  // showing a line.
  for (const kw::Handle<kw::Button>& choice : box->choices)
    if (choice && choice->gameObject().activeInHierarchy()) choices.push_back(choice.get());
  if (!choices.empty()) {
    // The menu on the screen, found by its labels among the flowcharts' menus.
    std::size_t pick = 0;
    const std::string wanted = BotEndingName(wanted_);
    const std::string other =
        BotEndingName(wanted_ == BotEnding::EndingA ? BotEnding::EndingB : BotEnding::EndingA);
    for (kw::Flowchart* flowchart : world.FindObjectsOfType<kw::Flowchart>()) {
      for (const kw::DialogueBlock& block : flowchart->blocks.list) {
        for (const kw::DialogueCommand& command : block.commands) {
          // A menu matches when it has as many choices as are on the screen and each label equals
          // the choice's text, in the same order.
          if (command.kind != kw::DialogueCommand::Kind::Menu || command.choices.size() != choices.size())
            continue;
          bool same = true;
          for (std::size_t i = 0; i < choices.size(); ++i) {
            const kw::UiText* label = LabelOf(*choices[i]);
            if (!label || label->text() != command.choices[i].text) same = false;
          }
          if (!same) continue;
          std::optional<std::size_t> toWanted, notToOther;
          for (std::size_t i = 0; i < choices.size(); ++i) {
            // Each question starts with empty sets: blocks marked by one choice's search would
            // look like dead ends to the next.
            std::set<std::string> seen, seenOther;
            if (!toWanted && LeadsTo(flowchart->blocks, command.choices[i].block, wanted, seen)) toWanted = i;
            if (!notToOther && !LeadsTo(flowchart->blocks, command.choices[i].block, other, seenOther))
              notToOther = i;
          }
          // The first choice leading to the wanted ending is taken, else the first that does not
          // lead to the other one, else the first of all. If choice 0 leads to the other ending
          // and choice 1 to neither, choice 1 is picked.
          pick = toWanted.value_or(notToOther.value_or(0));
          // Makes Play wait for the caption once the dialogue has closed. An open dialogue still
          // comes first there, so further menus on the way are answered too.
          if (toWanted) endingChosen_ = true;
        }
      }
    }
    if (hands_.Tap(world, choices[pick]->gameObject())) {
      lastTapAt_ = now;
      lastLineAt_ = now;
    }
    return;
  }
  // A line: read it to its end, then tap on.
  if (box->isRevealing()) {
    // The stamp moves along while the text is being revealed, so the reading time starts when the
    // line is complete.
    lastLineAt_ = now;
    return;
  }
  if (now - lastLineAt_ < kLineReadSeconds) return;
  if (box->panel && hands_.Tap(world, *box->panel)) {
    lastTapAt_ = now;
    lastLineAt_ = now;
  }
}

void Bot::Play(kw::World& world) {
  const double now = world.time().time;

  // The ending's caption: the play is over.
  if (GameSceneController* captions = GameSceneController::Instance(); captions && captions->_textA) {
    const std::string& shown = captions->_textA->text();
    const bool a = shown == GameManager::kEndingAMessage, b = shown == GameManager::kEndingBMessage;
    if (a || b) {
      const BotEnding reached = a ? BotEnding::EndingA : BotEnding::EndingB;
      const std::string name = BotEndingName(reached);
      if (reached == wanted_) {
        Finish(world, true, "bot reached " + name + " at " + Seconds(now) + " of game time");
      } else {
        Finish(world, false,
               "bot reached " + name + " instead of " + BotEndingName(wanted_) + " at " + Seconds(now));
      }
      return;
    }
  }
  if (kw::IsDialogueOpen(world)) {
    Dialogue(world);
    return;
  }
  // The choice is made: the ending's caption is coming.
  if (endingChosen_) {
    Stand("AwaitTheEnding");
    if (chosenAt_ < 0) chosenAt_ = now;
    if (now - chosenAt_ > kStuckSeconds)
      Finish(world, false,
             "bot chose " + std::string(BotEndingName(wanted_)) + " but no ending's caption came within " +
                 Seconds(kStuckSeconds) + " (at " + Seconds(now) + ")");
    return;
  }
  // A caption over the screen: nothing to see.
  if (GameSceneController* captions = GameSceneController::Instance()) {
    const kw::Image* black = captions->blackBackGround();
    if (black && black->gameObject().activeInHierarchy() && black->color().w > 0.8f) {
      Stand("WaitForTheScreen");
      return;
    }
  }

  kw::SceneObject* player = world.FindWithTag("Player");
  if (!player) {
    Stand("AwaitRespawn");
    pilot_.Forget();
    return;
  }
  if (player_.get() != player || glm::distance(PlaneOf(*player), position_) > 2.0f) pilot_.Forget();
  player_ = kw::Handle<kw::SceneObject>(player);
  position_ = PlaneOf(*player);

  // What stands in the world is looked up now and then; where it is, every frame.
  if (now - lookedAt_ >= kLookAgainSeconds || !spark_ || !tower_) {
    lookedAt_ = now;
    spark_ = kw::Handle<SparkController>(world.FindObjectOfType<SparkController>());
    tower_ = kw::Handle<LightTowerController>(world.FindObjectOfType<LightTowerController>());
    traveler_ = kw::Handle<TravelerController>(world.FindObjectOfType<TravelerController>());
    bushes_.clear();
    for (BushEnemy* bush : world.FindObjectsOfType<BushEnemy>()) bushes_.emplace_back(bush);
    terrors_.clear();
    for (HugeTerrorEnemy* terror : world.FindObjectsOfType<HugeTerrorEnemy>()) terrors_.emplace_back(terror);
  }
  // Dangers: awake bushes, a huge terror on its dash.
  dangers_.clear();
  for (const kw::Handle<BushEnemy>& bush : bushes_) {
    if (!bush || !bush->gameObject().activeInHierarchy()) continue;
    const std::string state = bush->fsmManager ? bush->fsmManager->currentState() : "";
    const bool awake = state == "Chase" || state == "Attack";
    dangers_.push_back({PlaneOf(bush->gameObject()), awake ? 2.0f : 3.3f, awake ? 1.2f : 0.6f});
  }
  for (const kw::Handle<HugeTerrorEnemy>& terror : terrors_) {
    if (!terror || !terror->gameObject().activeInHierarchy()) continue;
    const bool dashing = terror->fsmManager && terror->fsmManager->currentState() == "Dash";
    dangers_.push_back({PlaneOf(terror->gameObject()), dashing ? 5.0f : 2.0f, dashing ? 2.0f : 0.8f});
  }

  UIManager* ui = UIManager::instance();
  const PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  SparkController* spark = spark_.get();
  LightTowerController* tower = tower_.get();
  const float burning = store.burningTime;
  const float carried = CarriedFuel(store);
  const float feedingsLeft = spark ? std::ceil(spark->remain) : SparkController::kFeedings;

  if (spark && now - reachCheckedAt_ > 1.0) {
    sparkReachable_ = BotPilot::CanGetTo(world, position_, PlaneOf(spark->gameObject()), 2.5f);
    reachCheckedAt_ = now;
  }

  // Fuel that lies in reach goes into the package on the way; the flame is kept fed.
  const bool feeding = spark && sparkReachable_;
  const float floor = feeding ? kFeedCost + kFeedMargin + 1 : kRefuelBelow;
  if (!PickUpWhatIsInReach(world)) Refuel(world, floor);

  if (feeding) {
    const kw::Vec2 sparkAt = PlaneOf(spark->gameObject());
    kw::SceneObject* sparkButton = ui ? ui->interactiveButtonTransform()[5].get() : nullptr;
    if (feedingsLeft <= 0 || burning > kFeedCost + kFeedMargin) {
      if (!Shown(sparkButton)) {
        Walk(world, "FeedSpark", "Spark", sparkAt, 1.2f);
        return;
      }
      Stand("FeedSpark");
      if (feedingsLeft <= 0 && askedForTheEnding_ && now - lastFeedAt_ < 3) return;
      if (now - lastFeedAt_ >= kFeedGap && !hands_.busy() && hands_.Tap(world, *sparkButton)) {
        lastFeedAt_ = now;
        lastTapAt_ = now;
        if (feedingsLeft <= 0) askedForTheEnding_ = true;
      }
      return;
    }
    if (carried > 0) {
      Stand("Refuel");
      return;
    }
    if (DroppedItemController* fuel = FuelToFetch(world)) {
      WalkToFuel(world, *fuel);
      return;
    }
    // No fuel in here: touching the spark takes the flame back out to the tower.
    Walk(world, "LeaveTower", "Spark", sparkAt, 0.0f);
    return;
  }

  // Outside: fuel first, while there is not enough for the feedings left.
  // Never more than a full flame and a little in the package: on a map where the fuel near the
  // tower is little (a fruit tree growing back), waiting to carry all ten feedings keeps the bot
  // going between the tree and the tower; it comes out again for more when the room runs dry.
  const float needed = std::min(feedingsLeft * kFeedCost + kReserve, kSetOutWith);
  DroppedItemController* fuel = nullptr;
  if (burning + carried < needed || burning < kRefuelBelow) fuel = FuelToFetch(world);
  if (fuel) {
    const kw::Vec2 at = PlaneOf(fuel->gameObject());
    if (glm::distance(position_, at) < 0.4f && now - fuelTargetSince_ > kPickUpPatience &&
        !Shown(ui ? ui->pickUpButtonTransform() : nullptr)) {
      Ignore(fuel->gameObject(), now, kFuelIgnoreSeconds);  // reached, and nothing to pick up there
      fuelChosenAt_ = -10;
    }
    if (now - fuelTargetSince_ < 60) {
      WalkToFuel(world, *fuel);
      return;
    }
    Ignore(fuel->gameObject(), now, 60);
    fuelChosenAt_ = -10;
  }

  // The traveler, once, while the flame is strong enough for a talk.
  if (!talkedToTraveler_ && burning > 120) {
    if (TravelerController* traveler = traveler_.get();
        traveler && traveler->gameObject().activeInHierarchy()) {
      if (travelerSince_ < 0) travelerSince_ = now;
      kw::SceneObject* button =
          ui && traveler->idx >= 0 && traveler->idx < UIManager::kInteractiveButtonCount
              ? ui->interactiveButtonTransform()[static_cast<std::size_t>(traveler->idx)].get()
              : nullptr;
      const kw::Vec2 at = PlaneOf(traveler->gameObject());
      if (now - travelerCheckedAt_ > 1.0) {
        travelerReachable_ = BotPilot::CanGetTo(world, position_, at, 2.0f, 1e6f);
        travelerCheckedAt_ = now;
      }
      if (now - travelerSince_ > kTravelerPatience || !travelerReachable_) {
        talkedToTraveler_ = true;  // too far, or kept from it: on to the tower
      } else if (Shown(button)) {
        Stand("TalkToTraveler");
        if (now - lastTapAt_ >= kTapGap && hands_.Tap(world, *button)) {
          lastTapAt_ = now;
          talkedToTraveler_ = true;
        }
        return;
      } else {
        Walk(world, "TalkToTraveler", "Traveler", at, 1.2f);
        return;
      }
    } else {
      talkedToTraveler_ = true;
    }
  }

  if (!tower) {
    Stand("EnterTower");
    return;
  }
  kw::SceneObject* door = ui ? ui->interactiveButtonTransform()[0].get() : nullptr;
  const kw::Vec2 towerAt = PlaneOf(tower->gameObject());
  if (Shown(door)) {
    Stand("EnterTower");
    if (now - lastTapAt_ >= kTapGap && hands_.Tap(world, *door)) {
      lastTapAt_ = now;
      pilot_.Forget();
    }
    return;
  }
  // Inside the door of a tower that stood still before we came: out and in again.
  if (now < backOffUntil_) {
    kw::Vec2 away = position_ - towerAt;
    away = glm::length(away) > 1e-3f ? away / glm::length(away) : kw::Vec2(1, 0);
    Walk(world, "EnterTower", "LightTower (stepping back)", towerAt + away * 3.6f, 0.3f);
    return;
  }
  const bool atTheDoor = glm::distance(position_, towerAt) < 1.8f;
  if (atTheDoor && tower->isResting()) {
    if (doorWaitSince_ < 0) doorWaitSince_ = now;
    if (now - doorWaitSince_ > kDoorPatience) {
      backOffUntil_ = now + 1.5;
      doorWaitSince_ = -1;
    }
  } else {
    doorWaitSince_ = -1;
  }
  Walk(world, "EnterTower", "LightTower", towerAt, 1.2f);
}
