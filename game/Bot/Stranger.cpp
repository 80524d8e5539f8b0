#include "game/Bot/Stranger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/automation/Automation.h"
#include "game/Bot/BotReadout.h"
#include "engine/core/Log.h"
#include "engine/dialogue/DialogueBox.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiText.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameSceneController.h"
#include "game/Game/SparkController.h"
#include "game/Game/StartMenuController.h"
#include "game/Package/PackageLocalItem.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageTableItem.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Player/PackageManager.h"
#include "game/UI/LifeLine/LifeLineController.h"
#include "game/UI/UIManager.h"

namespace {

constexpr double kLookEvery = 0.1;
constexpr double kPlanEvery = 0.5;
constexpr float kPlanReach = 250;     // units of walking a plan looks at
constexpr float kRefuelBelow = 100;   // the life line is "low" below this
constexpr float kUrgentBelow = 40;    // then any fuel will do, even if some of it is wasted
constexpr float kFeedCost = SparkController::kCost;
constexpr float kFeedMargin = 10;     // left after a feeding: a player cuts it fine
constexpr float kReadyForTower = 150; // flame and fuel carried before it goes to the tower
constexpr float kNearFuel = 14;       // fuel this near (walking) is always worth the detour
constexpr float kFarFuelBelow = 90;   // flame and fuel carried below which any fuel seen is fetched
constexpr float kDangerNear = 5;      // a creature running at it this near: flee
constexpr double kFearSeconds = 180;  // how long a strike is remembered on the way
constexpr double kTapGap = 0.25;
constexpr double kFeedGap = 1.2;
constexpr double kLineReadSeconds = 0.5;
constexpr double kAttackHold = 0.9;   // seconds the attack button is held for a throw
constexpr int kJoystickSteps = 64;
constexpr int kAttackFinger = BotHands::kFinger + 1;

using bot_readout::PlaneOf;
using bot_readout::Place;
using bot_readout::Seconds;
using bot_readout::Shown;

kw::Vec2 Normalised(kw::Vec2 v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : kw::Vec2(0);
}

kw::Vec2 Rotate(kw::Vec2 v, float degrees) {
  const float r = degrees * kw::kPi / 180.0f;
  return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

// The joystick held at one of a few dozen directions, as a thumb would.
kw::Vec2 Quantised(kw::Vec2 direction) {
  if (glm::length(direction) < 1e-5f) return kw::Vec2(0);
  const float step = 2 * kw::kPi / kJoystickSteps;
  const float angle = std::round(std::atan2(direction.y, direction.x) / step) * step;
  return {std::round(std::cos(angle) * 1000) / 1000, std::round(std::sin(angle) * 1000) / 1000};
}

}  // namespace

BotEnding Stranger::EndingForSeed(std::uint64_t seed) {
  // A bit of the seed mixed well, so neighbouring seeds do not simply alternate.
  std::uint64_t z = seed + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return ((z ^ (z >> 31)) & 1) ? BotEnding::EndingB : BotEnding::EndingA;
}

Stranger::Stranger(kw::Automation& automation, BotEnding wanted, double timeLimit)
    : automation_(&automation), wanted_(wanted), timeLimit_(timeLimit), hands_(automation) {}

void Stranger::Finish(kw::World& world, bool reached, std::string message) {
  hands_.Steer(kw::Vec2(0));
  if (holdingAttack_) automation_->FeedPointer(kAttackFinger, attackFinger_, kw::PointerPhase::Up);
  outcome_ = BotOutcome{reached, std::move(message) + "; " + tally_.Summary(map_), world.time().time};
  world.Quit();
}

void Stranger::Poll(kw::World& world) {
  if (outcome_) return;
  hands_.Release(world);
  const double now = world.time().time;
  if (goal_ + target_ != told_) {
    told_ = goal_ + target_;
    kw::Log::Info("stranger: " + Seconds(now) + " at " + Place(position_) + ": " + goal_ + target_ + " (life " +
                  std::to_string(static_cast<int>(life_)) + ", known ground " +
                  std::to_string(map_.openCount()) + " cells" + (eyes_.traveler().seen() ? ", traveler" : "") +
                  (eyes_.tower().seen() ? ", tower" : "") + (knowsTheTower_ ? " (told)" : "") +
                  (eyes_.spark().seen() ? ", spark" : "") + ")");
  }
  if (now > timeLimit_) {
    Finish(world, false, "stranger reached no ending within " + Seconds(timeLimit_));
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

void Stranger::StartGame(kw::World& world) {
  goal_ = "StartGame";
  const double now = world.time().time;
  auto* button = world.FindObjectOfType<StartButtonController>();
  if (!button || now < 0.5 || (startTapAt_ >= 0 && now - startTapAt_ < 5)) return;
  if (hands_.Tap(world, button->gameObject())) startTapAt_ = now;
}

void Stranger::Stand(const char* goal) {
  goal_ = goal;
  target_.clear();
  hands_.Steer(kw::Vec2(0));
}

bool Stranger::TapShown(kw::World& world, kw::SceneObject* button) {
  const double now = world.time().time;
  if (!Shown(button) || hands_.busy() || now - lastTapAt_ < kTapGap) return false;
  if (!hands_.Tap(world, *button)) return false;
  lastTapAt_ = now;
  return true;
}

void Stranger::Dialogue(kw::World& world) {
  Stand("Dialogue");
  const double now = world.time().time;
  kw::DialogueBox* box = world.FindObjectOfType<kw::DialogueBox>();
  if (!box || hands_.busy() || now - lastTapAt_ < kTapGap) return;
  std::vector<kw::Button*> choices;
  for (const kw::Handle<kw::Button>& choice : box->choices)
    if (choice && choice->gameObject().activeInHierarchy()) choices.push_back(choice.get());
  if (!choices.empty()) {
    // The spark's last question is the one asked after ten feedings: its first answer lights
    // the tower, its second walks away. Everywhere else the stranger asks on (the first).
    std::size_t pick = 0;
    if (eyes_.sparkRemain() <= 0 && choices.size() >= 2) {
      pick = wanted_ == BotEnding::EndingA ? 0 : 1;
      endingChosen_ = true;
    }
    if (hands_.Tap(world, choices[pick]->gameObject())) lastTapAt_ = lastLineAt_ = now;
    return;
  }
  if (box->storyText) {
    // What the traveler says is what the stranger knows of the tower and the spark.
    const std::string& line = box->storyText->text();
    if (line.find("塔") != std::string::npos && line.find("门") != std::string::npos) knowsTheTower_ = true;
    if (line.find("喂") != std::string::npos) knowsTheSpark_ = true;
  }
  if (box->isRevealing()) {
    lastLineAt_ = now;
    return;
  }
  if (now - lastLineAt_ < kLineReadSeconds) return;
  if (box->panel && hands_.Tap(world, *box->panel)) lastTapAt_ = lastLineAt_ = now;
}

float Stranger::CarriedFuel(kw::World& world) const {
  const PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  float fuel = 0;
  if (store.packageLocalItemList)
    for (const auto& entry : *store.packageLocalItemList) fuel += entry->remain * static_cast<float>(entry->num);
  return fuel;
}

bool Stranger::CarriesWeapon(kw::World& world) const {
  const PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  if (!store.packageLocalItemList) return false;
  for (const auto& entry : *store.packageLocalItemList) {
    const PackageTableItem* record = PackageTableItemsData::FindTableItem(world.resources(), entry->id);
    if (record && record->type == ItemType::Weapon) return true;
  }
  return false;
}

bool Stranger::HasRoomFor(kw::World& world, int itemId) const {
  const PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  if (store.count() < PackageManager::maxPackageCellCount) return true;
  const PackageTableItem* record = PackageTableItemsData::FindTableItem(world.resources(), itemId);
  return record && record->isCumulative && store.FindLocalItem(itemId) != nullptr;
}

// Burns the fuel in the package while the life line is below `floor`: the biggest piece that
// fits under the maximum, or any piece when `anyFuel`.
bool Stranger::Refuel(kw::World& world, float floor, bool anyFuel) {
  const PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  auto* packageManager = world.FindObjectOfType<PackageManager>();
  if (!packageManager || !store.packageLocalItemList || life_ >= floor || hands_.busy()) return false;
  const double now = world.time().time;
  if (now - lastTapAt_ < kTapGap) return false;
  const auto& list = *store.packageLocalItemList;
  int chosen = -1;
  float chosenRemain = 0;
  for (std::size_t i = 0; i < list.size() && i < PackageManager::maxPackageCellCount; ++i) {
    const float remain = list[i]->remain;
    if (remain <= 0) continue;
    const bool fits = life_ + remain <= PackageLocalItemsData::kMaxBurningTime;
    if (!fits && !anyFuel) continue;
    if (chosen < 0 || (fits && remain > chosenRemain)) {
      chosen = static_cast<int>(i);
      chosenRemain = remain;
    }
  }
  if (chosen < 0) return false;
  const int selected = packageManager->currentActiveItemIndex();
  hands_.Press(world, selected < chosen ? kw::Key::E : selected > chosen ? kw::Key::Q : kw::Key::F);
  lastTapAt_ = now;
  return true;
}

bool Stranger::PickUpWhatIsInReach(kw::World& world) {
  UIManager* ui = UIManager::instance();
  auto* packageManager = world.FindObjectOfType<PackageManager>();
  if (!ui || !packageManager || !Shown(ui->pickUpButtonTransform())) return false;
  const std::vector<DroppedItemController*> inRange = packageManager->itemsInRange();
  if (inRange.empty() || !inRange.front() || !inRange.front()->tableItem) return false;
  const PackageTableItem& record = *inRange.front()->tableItem;
  const bool wanted = record.type == ItemType::Burning || (record.type == ItemType::Weapon && !CarriesWeapon(world));
  if (!wanted || !HasRoomFor(world, record.id)) return false;
  return TapShown(world, ui->pickUpButtonTransform());
}

// A bush that chased rests near by: a weapon from the package, thrown at it.
bool Stranger::Fight(kw::World& world) {
  const double now = world.time().time;
  UIManager* ui = UIManager::instance();
  if (holdingAttack_) {
    Stand("Fight");
    if (now - attackSince_ >= kAttackHold) {
      automation_->FeedPointer(kAttackFinger, attackFinger_, kw::PointerPhase::Up);
      holdingAttack_ = false;
      lastTapAt_ = now;
    }
    return true;
  }
  if (!ui || !CarriesWeapon(world) || life_ < kUrgentBelow) return false;
  const bool restingNear = std::any_of(eyes_.creatures().begin(), eyes_.creatures().end(), [&](const SeenCreature& c) {
    return c.kind == SeenCreature::Kind::Bush && c.resting && now - c.seenAt < 0.3 &&
           glm::distance(c.position, position_) < 3.5f;
  });
  if (!restingNear) return false;
  Stand("Fight");
  if (Shown(ui->attackButton())) {
    if (hands_.busy() || now - lastTapAt_ < kTapGap) return true;
    const std::optional<kw::ScreenRect> rect = kw::ScreenRectOf(world, *ui->attackButton());
    if (!rect) return false;
    attackFinger_ = rect->center();
    automation_->FeedPointer(kAttackFinger, attackFinger_, kw::PointerPhase::Down);
    holdingAttack_ = true;
    attackSince_ = now;
    return true;
  }
  // Select the weapon's cell.
  const PackageLocalItemsData& store = PackageLocalItemsData::Of(world);
  auto* packageManager = world.FindObjectOfType<PackageManager>();
  if (!packageManager || !store.packageLocalItemList || hands_.busy() || now - lastTapAt_ < kTapGap) return true;
  const auto& list = *store.packageLocalItemList;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const PackageTableItem* record = PackageTableItemsData::FindTableItem(world.resources(), list[i]->id);
    if (!record || record->type != ItemType::Weapon) continue;
    const int selected = packageManager->currentActiveItemIndex();
    hands_.Press(world, selected < static_cast<int>(i) ? kw::Key::E : kw::Key::Q);
    lastTapAt_ = now;
    break;
  }
  return true;
}

std::optional<StrangerMap::Cell> Stranger::ReachedCellNear(kw::Vec2 target) const {
  const StrangerMap::Cell at = map_.CellOf(target);
  if (map_.CostTo(at)) return at;
  std::optional<StrangerMap::Cell> best;
  float bestDistance = 0;
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -3; dx <= 3; ++dx) {
      const StrangerMap::Cell c{at.x + dx, at.y + dy};
      if (!map_.CostTo(c)) continue;
      const float d = glm::distance(map_.CentreOf(c), target);
      if (!best || d < bestDistance) {
        best = c;
        bestDistance = d;
      }
    }
  }
  return best;
}

std::optional<float> Stranger::WalkingCost(kw::Vec2 target) const {
  const std::optional<StrangerMap::Cell> cell = ReachedCellNear(target);
  if (!cell) return std::nullopt;
  return map_.CostTo(*cell);
}

void Stranger::Plan(kw::World& world) {
  const double now = world.time().time;
  if (now - plannedAt_ < kPlanEvery && glm::distance(position_, plannedFrom_) < 1.5f) return;
  plannedAt_ = now;
  plannedFrom_ = position_;
  plannedOpenCount_ = map_.openCount();
  wayTarget_ = kw::Vec2(1e9f);
  // Where it stands is ground, whatever it looked like.
  if (map_.At(map_.CellOf(position_)) != StrangerMap::Ground::Open)
    map_.Set(map_.CellOf(position_), StrangerMap::Ground::Open);
  // Where a creature struck lately the way bends a little, if there is another.
  std::erase_if(feared_, [&](const Feared& f) { return now - f.since > kFearSeconds; });
  map_.Flood(position_, kPlanReach, [this](StrangerMap::Cell c) {
    float extra = 0;
    const kw::Vec2 p = map_.CentreOf(c);
    for (const Feared& f : feared_)
      if (glm::distance(p, f.position) < 4) extra += 1.5f;
    return extra;
  });
}

void Stranger::Walk(kw::World& world, const char* goal, kw::Vec2 target, float stopDistance) {
  goal_ = goal;
  target_ = " -> " + Place(target);
  const double now = world.time().time;
  if (glm::distance(position_, target) <= stopDistance) {
    hands_.Steer(kw::Vec2(0));
    lastMovedAt_ = now;
    lastPosition_ = position_;
    return;
  }
  if (glm::distance(target, wayTarget_) > 0.3f || way_.empty()) {
    way_.clear();
    wayTarget_ = target;
    if (const std::optional<StrangerMap::Cell> cell = ReachedCellNear(target)) way_ = map_.WayTo(*cell);
  }
  // Pinned against something: a sidestep, the other way each time.
  if (glm::distance(position_, lastPosition_) > 0.1f) {
    lastPosition_ = position_;
    lastMovedAt_ = now;
  } else if (now - lastMovedAt_ > 0.6 && now >= sidestepUntil_) {
    side_ = -side_;
    sidestep_ = Rotate(Normalised(target - position_), side_ * 90.0f);
    sidestepUntil_ = now + 0.5;
    lastMovedAt_ = now;
  }
  if (now < sidestepUntil_) {
    hands_.Steer(Quantised(sidestep_));
    return;
  }
  // The next corner of the way not yet reached; the target itself after the last.
  while (way_.size() > 1 && glm::distance(position_, way_[1]) < 0.35f) way_.erase(way_.begin());
  const kw::Vec2 next = way_.size() > 1 ? way_[1] : target;
  hands_.Steer(Quantised(Normalised(next - position_)));
}

bool Stranger::Flee(kw::World& world) {
  const double now = world.time().time;
  const SeenCreature* danger = nullptr;
  for (const SeenCreature& c : eyes_.creatures()) {
    if (!c.chasing || now - c.seenAt > 0.5) continue;
    const float near = c.kind == SeenCreature::Kind::HugeTerror ? kDangerNear + 2 : kDangerNear;
    if (glm::distance(c.position, position_) < near &&
        (!danger || glm::distance(c.position, position_) < glm::distance(danger->position, position_)))
      danger = &c;
  }
  if (danger) {
    fleeFrom_ = danger->position;
    fleeUntil_ = now + 1.5;
  }
  if (now >= fleeUntil_) return false;
  // The known ground within a short run that lies furthest from it.
  std::optional<StrangerMap::Cell> best;
  float bestScore = 0;
  for (const StrangerMap::Cell c : map_.reached()) {
    const float cost = *map_.CostTo(c);
    if (cost > 9) break;
    const float score = glm::distance(map_.CentreOf(c), fleeFrom_) - 0.3f * cost;
    if (!best || score > bestScore) {
      best = c;
      bestScore = score;
    }
  }
  if (!best) return false;
  Walk(world, "Flee", map_.CentreOf(*best), 0.2f);
  return true;
}

bool Stranger::GatherFuel(kw::World& world, float withinCost) {
  const double now = world.time().time;
  std::erase_if(ignored_, [&](const Ignored& i) { return !i.object || now >= i.until; });
  const SeenItem* best = nullptr;
  float bestCost = 0;
  const bool wantsWeapon = !CarriesWeapon(world);
  for (const SeenItem& item : eyes_.items()) {
    if (!(item.fuel || (item.weapon && wantsWeapon)) || !HasRoomFor(world, item.itemId)) continue;
    if (std::any_of(ignored_.begin(), ignored_.end(),
                    [&](const Ignored& i) { return i.object.get() == item.object.get(); }))
      continue;
    const std::optional<float> cost = WalkingCost(item.position);
    if (!cost || *cost > (item.weapon && !item.fuel ? std::min(withinCost, 8.0f) : withinCost)) continue;
    if (!best || *cost < bestCost) {
      best = &item;
      bestCost = *cost;
    }
  }
  if (!best) return false;
  if (fetching_.get() != best->object.get()) {
    fetching_ = best->object;
    fetchingSince_ = now;
  }
  // An item it cannot get at (its button never shows) is left for a while.
  if (now - fetchingSince_ > 40 ||
      (glm::distance(position_, best->position) < 0.4f && now - fetchingSince_ > 4)) {
    ignored_.push_back({best->object, now + 60});
    return false;
  }
  Walk(world, "GatherFuel", best->position, 0.15f);
  return true;
}

bool Stranger::LookAtFruitTrees(kw::World& world) {
  const double now = world.time().time;
  const kw::Vec2* best = nullptr;
  float bestCost = 0;
  for (const kw::Vec2& tree : eyes_.fruitTrees()) {
    if (glm::distance(tree, position_) < 2.5f) lookedAtTree_[{tree.x, tree.y}] = now;
    const auto looked = lookedAtTree_.find({tree.x, tree.y});
    if (looked != lookedAtTree_.end() && now - looked->second < 150) continue;
    const std::optional<float> cost = WalkingCost(tree);
    if (cost && (!best || *cost < bestCost)) {
      best = &tree;
      bestCost = *cost;
    }
  }
  if (!best) return false;
  Walk(world, "LookForFruit", *best, 2.0f);
  return true;
}

bool Stranger::Explore(kw::World& world, float withinCost) {
  const double now = world.time().time;
  const auto givenUp = [&](StrangerMap::Cell c) {
    return std::any_of(givenUp_.begin(), givenUp_.end(), [&](const GivenUp& g) { return g.cell == c; });
  };
  std::erase_if(givenUp_, [&](const GivenUp& g) { return now >= g.until; });
  if (frontier_ && (!map_.IsFrontier(*frontier_) || !map_.CostTo(*frontier_) || now - frontierSince_ > 30))
    frontier_.reset();
  // An edge that stays an edge while it is stood at (something stands on the ground beyond).
  if (frontier_ && glm::distance(position_, map_.CentreOf(*frontier_)) < 0.6f) {
    if (arrivedAt_ < 0) arrivedAt_ = now;
    if (now - arrivedAt_ > 3) {
      givenUp_.push_back({*frontier_, now + 120});
      frontier_.reset();
    }
  } else {
    arrivedAt_ = -1;
  }
  if (!frontier_) {
    // Chosen on a plan of the ground just seen, which holds the edges that lead on.
    if (plannedAt_ < lookedAt_ && map_.openCount() != plannedOpenCount_) {
      plannedAt_ = -10;
      Plan(world);
    }
    // The nearest edge, but along the way it was going: an edge near the last one counts
    // nearer, so a road is followed to its end before the stranger turns back.
    float bestScore = 0;
    for (const StrangerMap::Cell c : map_.reached()) {
      if (!map_.IsFrontier(c) || givenUp(c)) continue;
      const float cost = *map_.CostTo(c);
      if (cost < 1.0f) continue;  // the edge under its feet is being looked at
      if (cost > withinCost) break;
      if (frontier_ && cost > bestScore) break;  // nearest first: nothing further can win
      const float score =
          cost + (lastFrontier_ ? glm::distance(map_.CentreOf(c), map_.CentreOf(*lastFrontier_)) : 0.0f);
      if (!frontier_ || score < bestScore) {
        frontier_ = c;
        bestScore = score;
      }
    }
    if (frontier_) {
      frontierSince_ = now;
      lastFrontier_ = frontier_;
    }
  }
  if (!frontier_) return false;
  Walk(world, "Explore", map_.CentreOf(*frontier_), 0.2f);
  return true;
}

bool Stranger::SeekTower(kw::World& world) {
  const double now = world.time().time;
  UIManager* ui = UIManager::instance();
  kw::SceneObject* door = ui ? ui->interactiveButtonTransform()[0].get() : nullptr;
  if (!eyes_.tower().seen()) return false;
  if (TapShown(world, door)) {
    Stand("EnterTower");
    plannedAt_ = -10;
    return true;
  }
  const kw::Vec2 towerAt = eyes_.tower().position;
  const bool inView = now - eyes_.tower().seenAt < 0.3;
  if (inView) {
    waitingSince_ = -1;
    // Standing in the door of a tower that came to rest around it: out and in again.
    if (now < backOffUntil_) {
      const kw::Vec2 away = Normalised(position_ - towerAt);
      Walk(world, "EnterTower", towerAt + (away == kw::Vec2(0) ? kw::Vec2(1, 0) : away) * 3.6f, 0.3f);
      return true;
    }
    if (glm::distance(position_, towerAt) < 1.8f && eyes_.towerResting()) {
      if (doorWaitSince_ < 0) doorWaitSince_ = now;
      if (now - doorWaitSince_ > 1.5) {
        backOffUntil_ = now + 1.5;
        doorWaitSince_ = -1;
      }
    } else {
      doorWaitSince_ = -1;
    }
    Walk(world, "EnterTower", towerAt, 1.0f);
    return true;
  }
  // Out of sight: wait where it was seen resting, or look where it was last seen.
  kw::Vec2 wait = towerAt;
  float bestCost = 1e9f;
  for (const kw::Vec2 stop : eyes_.towerStops())
    if (const std::optional<float> cost = WalkingCost(stop); cost && *cost < bestCost) {
      bestCost = *cost;
      wait = stop;
    }
  // A place it knows no sensible way to is no place to wait.
  const std::optional<float> cost = WalkingCost(wait);
  if (!cost || *cost > 3 * glm::distance(position_, wait) + 20) return false;
  if (glm::distance(position_, wait) > 1.5f) {
    Walk(world, "WaitForTheTower", wait, 1.0f);
    return true;
  }
  Stand("WaitForTheTower");
  if (waitingSince_ < 0) waitingSince_ = now;
  return now - waitingSince_ < 120 || !eyes_.towerStops().empty();
}

void Stranger::Play(kw::World& world) {
  const double now = world.time().time;
  tally_.Observe(world, map_);

  // The ending's caption: the play is over.
  if (GameSceneController* captions = GameSceneController::Instance(); captions && captions->_textA) {
    const std::string& shown = captions->_textA->text();
    const bool a = shown == GameManager::kEndingAMessage, b = shown == GameManager::kEndingBMessage;
    if (a || b) {
      const BotEnding reached = a ? BotEnding::EndingA : BotEnding::EndingB;
      Finish(world, reached == wanted_,
             std::string("stranger reached ") + BotEndingName(reached) + " at " + Seconds(now) + " of game time");
      return;
    }
  }
  if (kw::IsDialogueOpen(world)) {
    if (holdingAttack_) Fight(world);
    Dialogue(world);
    return;
  }
  if (endingChosen_) {
    Stand("AwaitTheEnding");
    return;
  }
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
    playerWasThere_ = false;
    return;
  }
  const kw::Vec2 at = PlaneOf(*player);
  if (!playerWasThere_ || glm::distance(at, position_) > 2.0f) {
    plannedAt_ = -10;  // a respawn, or the tower's door: the way is planned anew
    way_.clear();
  }
  playerWasThere_ = true;
  position_ = at;

  UIManager* ui = UIManager::instance();
  if (ui && ui->lifeLineController()) life_ = ui->lifeLineController()->val;
  // A strike: the life line drops at once, and not by the spark's feeding.
  if (lastLife_ >= 0 && lastLife_ - life_ > 2 && now - lastFeedAt_ > 0.5) {
    struckAt_ = now;
    for (const SeenCreature& c : eyes_.creatures())
      if (c.kind != SeenCreature::Kind::LivingWood && glm::distance(c.position, position_) < 4 &&
          std::none_of(feared_.begin(), feared_.end(), [&](const Feared& f) { return glm::distance(f.position, c.position) < 4; }))
        feared_.push_back({c.position, now});
  }
  lastLife_ = life_;

  if (now - lookedAt_ >= kLookEvery) {
    lookedAt_ = now;
    eyes_.Look(world, map_, now);
  }
  Plan(world);

  if (Fight(world)) return;
  if (Flee(world)) {
    if (!PickUpWhatIsInReach(world)) Refuel(world, kRefuelBelow, life_ < kUrgentBelow);
    return;
  }

  // In the tower's room: the spark is seen near by and can be walked to.
  const float carried = CarriedFuel(world);
  const bool inRoom = eyes_.spark().seen() && glm::distance(eyes_.spark().position, position_) < 10 &&
                      WalkingCost(eyes_.spark().position).has_value();
  const float floor = inRoom ? kFeedCost + kFeedMargin + 1 : kRefuelBelow;
  if (!PickUpWhatIsInReach(world)) Refuel(world, floor, life_ < kUrgentBelow);

  kw::SceneObject* sparkButton = ui ? ui->interactiveButtonTransform()[5].get() : nullptr;
  if (inRoom) {
    const kw::Vec2 sparkAt = eyes_.spark().position;
    const bool ending = eyes_.sparkRemain() <= 0;
    if (ending || life_ > kFeedCost + kFeedMargin) {
      if (!Shown(sparkButton)) {
        Walk(world, "FeedSpark", sparkAt, 1.2f);
        return;
      }
      Stand("FeedSpark");
      if (now - lastFeedAt_ >= (ending ? 3.0 : kFeedGap) && TapShown(world, sparkButton)) {
        lastFeedAt_ = now;
        knowsTheSpark_ = true;
      }
      return;
    }
    if (carried > 0) {
      Stand("Refuel");
      return;
    }
    if (GatherFuel(world, 20)) return;
    // Nothing left to burn in here: touching the spark takes the flame back out to the tower.
    Walk(world, "LeaveTower", sparkAt, 0.0f);
    return;
  }

  // Curiosity: a door that opens on the way is gone through, unless the stranger has just
  // come out of it for want of fuel.
  const bool ready = life_ + carried >= kReadyForTower;
  if (ui && (ready || !knowsTheSpark_) && TapShown(world, ui->interactiveButtonTransform()[0].get())) {
    plannedAt_ = -10;
    return;
  }
  // The traveler's button, where it shows.
  if (!talked_ && ui) {
    for (int i = 1; i < UIManager::kInteractiveButtonCount - 1; ++i) {
      if (TapShown(world, ui->interactiveButtonTransform()[static_cast<std::size_t>(i)].get())) {
        talked_ = true;
        Stand("TalkToTraveler");
        return;
      }
    }
  }
  // Fuel far off is fetched only when the flame and the package hold too little for a trip to
  // the spark; else only what lies near the way.
  const float needed = life_ + carried < kFarFuelBelow ? 1e9f : kNearFuel;
  if (GatherFuel(world, needed)) return;
  if (!talked_ && eyes_.traveler().seen() && life_ > 60) {
    const std::optional<float> cost = WalkingCost(eyes_.traveler().position);
    if (cost && *cost < 60) {
      Walk(world, "TalkToTraveler", eyes_.traveler().position, 1.0f);
      return;
    }
  }
  if (knowsTheTower_ && ready && SeekTower(world)) return;
  // Low, with no fuel in sight or in mind: a fruit tree seen before may have grown fruit again.
  const bool low = life_ + carried < kRefuelBelow;
  if (low && LookAtFruitTrees(world)) return;
  if (Explore(world, low ? life_ * 1.5f : 1e9f)) return;
  // All it can reach is known: the tower, whatever the fuel; else fuel anywhere.
  if (GatherFuel(world, 1e9f)) return;
  // Nothing left to find: feed the spark with what there is, as long as one feeding is in it.
  if (life_ + carried > kFeedCost + kFeedMargin + 30 && SeekTower(world)) return;
  if (LookAtFruitTrees(world)) return;
  if (Explore(world, 1e9f)) return;
  Stand("Lost");
}
