// A long play of the forest (scene 1) with nobody at the controls but a wandering script, to
// show that its creatures never stall: kw_soak --seed N [--minutes M] plays M minutes of game
// time headless and checks, every second of game time,
//
//   - no creature stays in one state longer than that state's limit for its kind, and none
//     that walks (a patrol, a chase) goes 10 s without moving half a unit;
//   - the huge terror stays in its hollow (west of the roots at x = -35);
//   - no living wood chases one fruit for more than 30 s;
//   - every bush that starts chasing rests within 60 s (its strikes included);
//   - no body leaves the map.
//
// The wanderer walks the player (through the joystick, as a player's finger would) to a new
// point of the map that a way leads to every time it gets there or 25 s pass, and what a
// player does with the creatures is done for it: each nest is struck once at the start, and a
// red fruit is dropped beside a living wood every 30 s and beside the terror every 90 s. Its
// flame is kept full, so it never burns out. It prints one row: the seed, the game time, what
// the creatures did, and the first broken rule (exit code 1) or "ok".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/EngineComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Body.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/System.h"
#include "engine/scene/World.h"
#include "game/Bot/BotHands.h"
#include "game/Bot/BotPilot.h"
#include "game/DroppedItem/DroppedItemManager.h"
#include "game/Enemy/Bush/BushEnemy.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"
#include "game/Enemy/LivingWood/LivingWoodEnemy.h"
#include "game/Entity/WoodNest/WoodNest.h"
#include "game/GameComponents.h"
#include "game/GameEntity.h"
#include "game/GameStateDump.h"
#include "game/Package/PackageLocalItemsData.h"
#include "game/Package/PackageTableItemsData.h"
#include "game/Player/PlayerHealthController.h"
#include "game/Utilities/FsmManager.h"

namespace {

constexpr int kRedFruit = 6;
constexpr float kRootsX = -35;
constexpr float kMapHalfWidth = 64, kMapHalfHeight = 44;  // the forest is 128 x 88 units round the origin
constexpr double kNoProgressSeconds = 10;
constexpr float kProgress = 0.5f;
constexpr double kWoodChaseLimit = 30;
constexpr double kBushRestLimit = 60;

enum class Kind { Bush, Wood, Terror };
const char* KindName(Kind kind) { return kind == Kind::Bush ? "bush" : kind == Kind::Wood ? "wood" : "terror"; }

// The longest a creature of a kind may stay in a state; 0: no limit.
double StateLimit(Kind kind, const std::string& state) {
  struct Limit {
    Kind kind;
    const char* state;
    double seconds;
  };
  static const Limit limits[] = {
      // A bush beside the player strikes again in the frame its strike ends, so "Attack" may
      // last a whole chase: the rule that it rests within 60 s bounds it.
      {Kind::Bush, "Idle", 12},    {Kind::Bush, "Patrol", 60},   {Kind::Bush, "Chase", 60},
      {Kind::Bush, "Attack", 60},  {Kind::Bush, "Rest", 5},      {Kind::Wood, "Idle", 8},
      {Kind::Wood, "Patrol", 60},  {Kind::Wood, "Chase", 30},    {Kind::Wood, "Escape", 7},
      {Kind::Wood, "Pickable", 40}, {Kind::Terror, "Idle", 12},  {Kind::Terror, "Patrol", 5},
      {Kind::Terror, "Dash", 7},
  };
  for (const Limit& l : limits)
    if (l.kind == kind && state == l.state) return l.seconds;
  return 0;
}
bool Walks(const std::string& state) { return state == "Patrol" || state == "Chase"; }

struct Track {
  Kind kind = Kind::Bush;
  std::string name;
  std::string state;
  double enteredAt = 0;
  kw::Vec2 anchor{0};  // where it stood when it last made progress
  double anchorAt = 0;
  double chaseStartedAt = -1;  // a bush's chase (strikes included) until its rest
};

struct Tally {
  int bushChases = 0, bushRests = 0;
  double longestBushChase = 0;
  int woodChases = 0, woodsAte = 0, woodsGaveUp = 0;
  double longestWoodChase = 0;
  int dashes = 0;
  float terrorEastmost = -1000;
  std::string broken;  // the first broken rule
  int brokenCount = 0;
};

class ForestSoak : public kw::System {
 public:
  // The script's own numbers, so the world's draws are the game's alone.
  ForestSoak(kw::Automation& automation, std::uint64_t seed) : hands_(automation), random_(seed + 1) {}

  void Poll(kw::World& world) override {
    hands_.Release();
    const double now = world.time().time;
    PlayerHealthController* player = world.FindObjectOfType<PlayerHealthController>();
    if (!player) return;
    if (!started_ && now > 2) Start(world, *player);  // past the nests' first invincibility
    // The creatures' states are followed every frame (a state may last one frame), the rules
    // checked every second.
    checking_ = now >= nextCheck_;
    if (checking_) {
      nextCheck_ = now + 1;
      PackageLocalItemsData::instance().burningTime = PackageLocalItemsData::kMaxBurningTime;
    }
    Check(world, now);
    Stimulate(world, now, *player);
    Wander(world, now, *player);
  }

  const Tally& tally() const { return tally_; }

 private:
  void Start(kw::World& world, PlayerHealthController& player) {
    started_ = true;
    for (WoodNest* nest : world.FindObjectsOfType<WoodNest>()) nest->Hurt(&player, kw::Vec2(0), 1);
    for (HugeTerrorEnemy* terror : world.FindObjectsOfType<HugeTerrorEnemy>())
      homes_.push_back(kw::Vec2(terror->transform().position()));
  }

  void Break(double now, const std::string& what) {
    if (tally_.brokenCount++ == 0) {
      char at[32];
      std::snprintf(at, sizeof at, "%.0f s: ", now);
      tally_.broken = at + what;
    }
  }

  template <class T>
  void Follow(kw::World& world, Kind kind, double now, std::vector<const void*>& seen) {
    for (T* enemy : world.FindObjectsOfType<T>()) {
      if (!enemy->fsmManager || enemy->isDying) continue;
      seen.push_back(enemy);
      const std::string state = enemy->fsmManager->currentState();
      const kw::Vec2 at(enemy->transform().position());
      auto [it, fresh] = tracks_.try_emplace(enemy);
      Track& t = it->second;
      if (fresh) t = Track{kind, enemy->gameObject().name(), "", now, at, now, -1};
      if (state != t.state) {
        Entered(t, state, now);
        t.state = state;
        t.enteredAt = now;
        t.anchor = at;
        t.anchorAt = now;
      }
      if (glm::distance(at, t.anchor) >= kProgress) {
        t.anchor = at;
        t.anchorAt = now;
      }
      if (!checking_) continue;
      const double limit = StateLimit(kind, state);
      const std::string who = std::string(KindName(kind)) + " " + t.name;
      if (limit > 0 && now - t.enteredAt > limit)
        Break(now, who + " in " + state + " for " + std::to_string(int(now - t.enteredAt)) + " s");
      if (Walks(state) && now - t.anchorAt > kNoProgressSeconds)
        Break(now, who + " in " + state + " without moving for " + std::to_string(int(now - t.anchorAt)) + " s");
      if (kind == Kind::Wood && state == "Chase") {
        tally_.longestWoodChase = std::max(tally_.longestWoodChase, now - t.enteredAt);
        if (now - t.enteredAt > kWoodChaseLimit) Break(now, who + " chases a fruit for over 30 s");
      }
      if (kind == Kind::Bush && t.chaseStartedAt >= 0) {
        tally_.longestBushChase = std::max(tally_.longestBushChase, now - t.chaseStartedAt);
        if (now - t.chaseStartedAt > kBushRestLimit) Break(now, who + " has not rested 60 s into a chase");
      }
      if (kind == Kind::Terror) {
        tally_.terrorEastmost = std::max(tally_.terrorEastmost, at.x);
        if (at.x > kRootsX) Break(now, who + " out of its hollow at x " + std::to_string(at.x));
      }
    }
  }

  void Entered(Track& t, const std::string& state, double now) {
    if (t.kind == Kind::Bush) {
      if (state == "Chase" && t.chaseStartedAt < 0) {
        t.chaseStartedAt = now;
        ++tally_.bushChases;
      }
      if (state == "Rest") {
        t.chaseStartedAt = -1;
        ++tally_.bushRests;
      }
    } else if (t.kind == Kind::Wood) {
      if (state == "Chase") ++tally_.woodChases;
      if (t.state == "Chase" && state == "Pickable") ++tally_.woodsAte;
      if (t.state == "Chase" && state == "Idle") ++tally_.woodsGaveUp;
    } else if (state == "Dash") {
      ++tally_.dashes;
    }
  }

  void Check(kw::World& world, double now) {
    std::vector<const void*> seen;
    Follow<BushEnemy>(world, Kind::Bush, now, seen);
    Follow<LivingWoodEnemy>(world, Kind::Wood, now, seen);
    Follow<HugeTerrorEnemy>(world, Kind::Terror, now, seen);
    // A creature switched off (killed, picked up) starts afresh when it comes back.
    std::erase_if(tracks_, [&](const auto& entry) {
      return std::find(seen.begin(), seen.end(), entry.first) == seen.end();
    });
    if (!checking_) return;
    for (kw::Body* body : world.FindObjectsOfType<kw::Body>()) {
      if (body->bodyType() == kw::BodyType::Static && !body->gameObject().GetComponent<GameEntity>()) continue;
      const kw::Vec2 p = body->position();
      if (std::abs(p.x) > kMapHalfWidth + 1 || std::abs(p.y) > kMapHalfHeight + 1)
        Break(now, body->gameObject().name() + " left the map at (" + std::to_string(p.x) + ", " +
                       std::to_string(p.y) + ")");
    }
  }

  void Drop(kw::World& world, kw::Vec2 at) {
    DroppedItemManager* items = DroppedItemManager::instance();
    const PackageTableItem* fruit = PackageTableItemsData::FindTableItem(world.resources(), kRedFruit);
    if (items && fruit) items->GenerateDroppedItem(fruit, at, 1, false);
  }

  void Stimulate(kw::World& world, double now, PlayerHealthController&) {
    if (now >= nextWoodFruit_) {
      nextWoodFruit_ = now + 30;
      std::vector<LivingWoodEnemy*> woods;
      for (LivingWoodEnemy* wood : world.FindObjectsOfType<LivingWoodEnemy>())
        if (wood->fsmManager && (wood->fsmManager->currentState() == "Idle" || wood->fsmManager->currentState() == "Patrol"))
          woods.push_back(wood);
      if (!woods.empty()) {
        LivingWoodEnemy* wood = woods[static_cast<std::size_t>(random_.Int(0, int(woods.size()) - 1))];
        Drop(world, kw::Vec2(wood->transform().position()) + kw::Vec2(1.5f, 0.5f));
      }
    }
    if (now >= nextTerrorFruit_) {
      nextTerrorFruit_ = now + 90;
      for (HugeTerrorEnemy* terror : world.FindObjectsOfType<HugeTerrorEnemy>())
        Drop(world, kw::Vec2(terror->transform().position()) + kw::Vec2(4, 0));  // towards the roots
    }
  }

  void Wander(kw::World& world, double now, PlayerHealthController& player) {
    const kw::Vec2 from(player.transform().position());
    if (!target_ || glm::distance(from, *target_) < 1.2f || now > targetUntil_) {
      target_ = PickTarget(world, from);
      targetUntil_ = now + 25;
      pilot_.Forget();
    }
    if (!player.gameObject().activeInHierarchy() || !target_) {
      hands_.Steer(kw::Vec2(0));
      return;
    }
    hands_.Steer(pilot_.Steer(world, from, *target_, 0.8f, {}));
  }

  std::optional<kw::Vec2> PickTarget(kw::World& world, kw::Vec2 from) {
    const kw::NavMesh* mesh = kw::NavigationSystem::Of(world).navMesh();
    if (!mesh) return std::nullopt;
    for (int attempt = 0; attempt < 20; ++attempt) {
      const kw::Vec2 wanted(random_.Float(-kMapHalfWidth, kMapHalfWidth),
                            random_.Float(-kMapHalfHeight, kMapHalfHeight));
      const std::optional<kw::Vec2> on = mesh->NearestPoint(wanted, 3);
      if (on && BotPilot::Reaches(world, from, *on)) return on;
    }
    return std::nullopt;
  }

  BotHands hands_;
  BotPilot pilot_;
  kw::Random random_;
  bool started_ = false;
  bool checking_ = false;
  double nextCheck_ = 1;
  double nextWoodFruit_ = 20;
  double nextTerrorFruit_ = 30;
  std::optional<kw::Vec2> target_;
  double targetUntil_ = 0;
  std::vector<kw::Vec2> homes_;
  std::map<const void*, Track> tracks_;
  Tally tally_;
};

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 0;
  double minutes = 20;
  bool header = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--minutes" && i + 1 < argc) {
      minutes = std::strtod(argv[++i], nullptr);
    } else if (arg == "--header") {
      header = true;
    } else {
      std::fprintf(stderr, "usage: kw_soak [--seed N] [--minutes M] [--header]\n");
      return 2;
    }
  }
  if (header) {
    std::printf("| seed | game time | bush chases / rests | longest bush chase to rest | wood chases / ate / let go | "
                "longest wood chase | terror dashes / eastmost x | rules |\n|---|---|---|---|---|---|---|---|\n");
    return 0;
  }
  kw::Log::SetMinimumLevel(kw::LogLevel::Warning);
  kw::ComponentRegistry registry;
  kw::RegisterEngineComponents(registry);
  RegisterGameComponents(registry);
  kw::Prefs prefs{std::filesystem::temp_directory_path() / ("kindlewood-soak-" + std::to_string(seed) + ".json")};
  std::optional<kw::World> running;
  kw::World& world = running.emplace(kw::WorldConfig{
      .registry = &registry, .resourceRoots = {KW_ASSETS_DIR, KW_GENERATED_DIR}, .seed = seed, .prefs = &prefs});
  auto planned = kw::PlanAutomation({.seed = seed, .scene = 1, .frameTime = 1.0f / 60.0f, .headless = true});
  if (!planned.ok()) {
    std::fprintf(stderr, "kw_soak: %s\n", planned.error.c_str());
    return 2;
  }
  kw::Automation& automation = kw::Automation::Install(world, std::move(*planned.plan), GameStateDumpHooks());
  kw::AddEngineSystems(world);
  kw::AudioSystem::Of(world).SetMuted(true);
  const double seconds = minutes * 60;
  ForestSoak& soak = world.AddSystem<ForestSoak>(automation, seed);
  if (!world.LoadScene(1)) return 2;
  kw::NavigationSystem::Of(world).EnsureBuilt();
  while (world.time().time < seconds && !world.quitRequested()) world.Frame(kw::DecimalSeconds(1.0f / 60.0f));
  const Tally& t = soak.tally();
  std::fprintf(stderr, "kw_soak: seed %llu, %llu frames\n", static_cast<unsigned long long>(seed),
               static_cast<unsigned long long>(world.time().frameCount));
  std::printf("| %llu | %.0f s | %d / %d | %.0f s | %d / %d / %d | %.0f s | %d / %.1f | %s |\n",
              static_cast<unsigned long long>(seed), world.time().time, t.bushChases, t.bushRests,
              t.longestBushChase, t.woodChases, t.woodsAte, t.woodsGaveUp, t.longestWoodChase, t.dashes,
              t.terrorEastmost, t.brokenCount == 0 ? "ok" : (std::to_string(t.brokenCount) + " broken; first " + t.broken).c_str());
  running.reset();
  return t.brokenCount == 0 ? 0 : 1;
}
