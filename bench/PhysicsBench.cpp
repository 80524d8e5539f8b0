// One physics step with 2,000 moving circles and 200 trigger areas: through the engine
// (World::Frame with nothing else in it) against the same world driven by Box2D directly.
// BM_PhysicsStepSideBySide runs both in each iteration and reports engine_over_raw.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <sys/time.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

// Box2D's profiling timers read the wall clock through gettimeofday; counting the calls here
// tells how often a step reads it. The count goes on to the real clock.
namespace {
// Running total of gettimeofday calls for the whole process, set-up and raw steps included, so a
// benchmark takes the difference across the stretch it cares about.
long clockReads = 0;
}
// Defined with the C library's name and signature, so calls bind here instead. It asks
// clock_gettime for the time because calling gettimeofday would only call itself again.
extern "C" int gettimeofday(struct timeval* __restrict tv, void* __restrict) noexcept {
  ++clockReads;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tv->tv_sec = now.tv_sec;
  // Nanoseconds are cut down to whole microseconds: 1,999 ns gives 1.
  tv->tv_usec = now.tv_nsec / 1000;
  return 0;
}

namespace {

constexpr int kBodies = 2000;
constexpr int kZones = 200;
constexpr int kColumns = 50;
constexpr float kSpacing = 1.0f;
constexpr float kRadius = 0.3f;
constexpr float kZoneRadius = 1.5f;
constexpr float kDt = 0.02f;
constexpr float kWidth = kColumns * kSpacing;
// Integer division gives 2000 / 50 = 40 rows. kBodies has to stay a multiple of kColumns, or the
// last, partly filled row would fall outside the height the walls are built from.
constexpr float kHeight = (kBodies / kColumns) * kSpacing;

// Fills the grid row by row, half a spacing in from the edges: body 0 sits at (0.5, 0.5), body 51
// at (1.5, 1.5). At radius 0.3 and spacing 1, neighbours start 0.4 apart.
kw::Vec2 BodyPlace(int i) {
  return {(static_cast<float>(i % kColumns) + 0.5f) * kSpacing,
          (static_cast<float>(i / kColumns) + 0.5f) * kSpacing};
}
// A fixed scatter instead of random numbers, so both scenes get the same motion. x runs from -5 to
// 5 and y from -4 to 4; body 1 gets (2, 0).
kw::Vec2 BodyVelocity(int i) {
  return {static_cast<float>((i * 7) % 11) - 5.0f, static_cast<float>((i * 13) % 9) - 4.0f};
}
// The x pattern repeats after 50 zones and the y pattern after 40, so the pair repeats only after
// 200. That is exactly kZones, so no two zones share a place; raising kZones would stack them.
kw::Vec2 ZonePlace(int i) {
  return {static_cast<float>((i * 37) % 50) + 0.25f, static_cast<float>((i * 11) % 40) + 0.25f};
}

// Four long capsules around the field, centre and size.
struct Wall {
  kw::Vec2 center;
  kw::Vec2 size;
};
// Each wall is 4 longer than the side it closes, so the capsules cross at the corners and leave no
// gap. The bottom one spans x from -2 to 52, with its inner face at y = -0.5.
const Wall kWalls[] = {{{kWidth / 2, -1}, {kWidth + 4, 1}},
                       {{kWidth / 2, kHeight + 1}, {kWidth + 4, 1}},
                       {{-1, kHeight / 2}, {1, kHeight + 4}},
                       {{kWidth + 1, kHeight / 2}, {1, kHeight + 4}}};

// The field built from engine components. It uses the same place and velocity functions as
// RawScene, in the same order, so a change to one constructor needs its match in the other.
struct EngineScene {
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry}};
  EngineScene() {
    for (int i = 0; i < kBodies; ++i) {
      kw::SceneObject& o = world.CreateObject("Ball");
      o.transform().SetPosition(kw::Vec3(BodyPlace(i), 0));
      auto& body = o.AddComponent<kw::Body>();
      o.AddComponent<kw::CircleCollider>().SetRadius(kRadius);
      body.SetVelocity(BodyVelocity(i));
    }
    for (int i = 0; i < kZones; ++i) {
      kw::SceneObject& o = world.CreateObject("Zone");
      o.transform().SetPosition(kw::Vec3(ZonePlace(i), 0));
      auto& zone = o.AddComponent<kw::CircleCollider>();
      zone.SetRadius(kZoneRadius);
      zone.SetTrigger(true);
    }
    for (const Wall& w : kWalls) {
      kw::SceneObject& o = world.CreateObject("Wall");
      o.transform().SetPosition(kw::Vec3(w.center, 0));
      auto& capsule = o.AddComponent<kw::CapsuleCollider>();
      // The long side decides the direction, and equal sides count as vertical. RawScene makes the
      // same strict comparison.
      capsule.SetDirection(w.size.x > w.size.y ? kw::CapsuleCollider::Direction::Horizontal
                                               : kw::CapsuleCollider::Direction::Vertical);
      capsule.SetSize(w.size);
    }
    // One frame runs before any timing, so the work of a first frame stays out of the measurement.
    // RawScene's constructor ends with a step too, which keeps the two level.
    world.Frame(kDt);
  }
  void Step() { world.Frame(kDt); }
};

// What a program using Box2D directly would write for the same work.
class RawListener : public b2ContactListener {
 public:
  // Box2D calls this from inside world.Step, so the pair is only noted down. A pair that simply
  // goes on touching adds no further event.
  void BeginContact(b2Contact* c) override { events.push_back({c->GetFixtureA(), c->GetFixtureB(), true}); }
  void EndContact(b2Contact* c) override { events.push_back({c->GetFixtureA(), c->GetFixtureB(), false}); }
  struct Event {
    b2Fixture* a;
    b2Fixture* b;
    bool begin;
  };
  std::vector<Event> events;
};

struct RawScene {
  b2World world{b2Vec2(0, 0)};
  RawListener listener;
  std::vector<b2Body*> bodies;
  std::vector<b2Vec2> positions;
  RawScene() {
    // Bodies that come to rest would otherwise fall asleep and drop out of the step, making it
    // cheaper as the run goes on.
    world.SetAllowSleeping(false);
    world.SetContactListener(&listener);
    b2CircleShape circle;
    circle.m_radius = kRadius;
    for (int i = 0; i < kBodies; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.fixedRotation = true;
      def.position.Set(BodyPlace(i).x, BodyPlace(i).y);
      def.linearVelocity.Set(BodyVelocity(i).x, BodyVelocity(i).y);
      b2Body* b = world.CreateBody(&def);
      b2FixtureDef fixture;
      // CreateFixture clones the shape, so one local circle serves every body.
      fixture.shape = &circle;
      fixture.density = 1;
      fixture.friction = 0;
      b->CreateFixture(&fixture);
      // Creating a fixture with a density makes Box2D work out the mass again (about 0.28 for this
      // circle), so the mass of 1 has to be set after it.
      b2MassData mass{1, b2Vec2(0, 0), 0};
      b->SetMassData(&mass);
      bodies.push_back(b);
    }
    b2CircleShape zone;
    zone.m_radius = kZoneRadius;
    for (int i = 0; i < kZones; ++i) {
      b2BodyDef def;
      // The body type is left at its default, static. Static bodies make no contacts with each
      // other, so overlapping zones cost nothing in events; only the moving circles set them off.
      def.position.Set(ZonePlace(i).x, ZonePlace(i).y);
      b2FixtureDef fixture;
      fixture.shape = &zone;
      fixture.isSensor = true;
      world.CreateBody(&def)->CreateFixture(&fixture);
    }
    for (const Wall& w : kWalls) {
      b2BodyDef def;
      def.position.Set(w.center.x, w.center.y);
      b2Body* b = world.CreateBody(&def);
      const bool horizontal = w.size.x > w.size.y;
      // A capsule is made of a box with a circle at each end. For size (54, 1), r is 0.5 and half
      // is 27 - 0.5 = 26.5, so box and caps together are 54 long again.
      const float r = (horizontal ? w.size.y : w.size.x) / 2;
      const float half = (horizontal ? w.size.x : w.size.y) / 2 - r;
      const b2Vec2 axis = horizontal ? b2Vec2(half, 0) : b2Vec2(0, half);
      b2CircleShape end;
      end.m_radius = r;
      end.m_p = axis;
      b->CreateFixture(&end, 1);
      end.m_p = -axis;
      b->CreateFixture(&end, 1);
      b2PolygonShape box;
      box.SetAsBox(horizontal ? half : r, horizontal ? r : half);
      b->CreateFixture(&box, 1);
    }
    // Step writes positions by index, so the vector must have its full size before the first call.
    positions.resize(bodies.size());
    Step();
  }
  void Step() {
    // Events last for one step. Clearing keeps the vector's capacity, so later steps seldom
    // allocate.
    listener.events.clear();
    world.Step(kDt, 8, 3);
    // Reading every position back stands for the copying a game does after a step; DoNotOptimize
    // stops the compiler from dropping it.
    for (std::size_t i = 0; i < bodies.size(); ++i) positions[i] = bodies[i]->GetPosition();
    benchmark::DoNotOptimize(positions.data());
  }
};

void BM_PhysicsStepEngine(benchmark::State& state) {
  EngineScene scene;
  for (auto _ : state) scene.Step();
}
BENCHMARK(BM_PhysicsStepEngine)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepRaw(benchmark::State& state) {
  RawScene scene;
  for (auto _ : state) scene.Step();
}
BENCHMARK(BM_PhysicsStepRaw)->Unit(benchmark::kMicrosecond);

// Both worlds advance in lockstep, so they stay equally busy as the circles spread out.
void BM_PhysicsStepSideBySide(benchmark::State& state) {
  EngineScene engine;
  RawScene raw;
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0;
  double rawSeconds = 0;
  for (auto _ : state) {
    // t1 both ends the raw part and starts the engine part, so nothing may be put between the two
    // steps without being charged to one of them.
    const auto t0 = Clock::now();
    raw.Step();
    const auto t1 = Clock::now();
    engine.Step();
    const auto t2 = Clock::now();
    rawSeconds += std::chrono::duration<double>(t1 - t0).count();
    engineSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_us"] = rawSeconds / n * 1e6;
  state.counters["engine_us"] = engineSeconds / n * 1e6;
  // A ratio of total times, so long steps weigh more than they would in a mean of per-step ratios.
  state.counters["engine_over_raw"] = engineSeconds / rawSeconds;
}
BENCHMARK(BM_PhysicsStepSideBySide)->Unit(benchmark::kMillisecond)->MinTime(3);

// A field like the game's: most bodies lie still (dropped items, resting creatures), each
// with a solid circle, a trigger area and a few behaviours that care nothing for contacts;
// a hundred trigger areas overlap some of them, so stays are heard every step; a few movers
// are steered every step. The engine against Box2D as a program using it directly would run
// it (sleeping on, its default), in lockstep.
namespace resting {

// Constants and functions here hide those of the same name outside, while kDt and RawListener are
// still the outer ones.
constexpr int kColumns = 20;
constexpr int kRows = 20;  // 400 resting bodies, 2 units apart
constexpr int kMovers = 10;
constexpr int kZones = 100;
constexpr float kSpacing = 2.0f;
constexpr float kBodyRadius = 0.3f;
constexpr float kAreaRadius = 0.8f;
constexpr float kZoneRadius = 1.2f;
// Like the game's items: a body a mover pushes comes to rest again.
constexpr float kDamping = 4;

kw::Vec2 RestPlace(int i) {
  return {(static_cast<float>(i % kColumns) + 0.5f) * kSpacing,
          (static_cast<float>(i / kColumns) + 0.5f) * kSpacing};
}
// 37 shares no factor with 400, so the 100 zones land on different bodies. Zone 1 takes cell 37,
// at (35, 3), and sits at (35.6, 3.4). Its radius of 1.2 covers that body and reaches the trigger
// areas of the neighbours to the right and above.
kw::Vec2 ZonePlace(int i) { return RestPlace((i * 37) % (kColumns * kRows)) + kw::Vec2(0.6f, 0.4f); }
// Movers circle around points of the field, each at its own pace.
kw::Vec2 MoverCentre(int i) {
  return {4.0f + static_cast<float>(i) * 3.5f, 1.0f + static_cast<float>(i % 3) * 13.0f};
}
// Speed is 3 and the heading turns by 1 + 0.1 * i radians per simulated second. Undisturbed and
// undamped, that is a circle of radius 3 for mover 0 and about 1.6 for mover 9.
kw::Vec2 MoverVelocity(int i, int step) {
  const float a = static_cast<float>(step) * 0.02f * (1.0f + 0.1f * static_cast<float>(i));
  return {3 * std::cos(a), 3 * std::sin(a)};
}

class Hearer : public kw::Behaviour {
 public:
  void OnTriggerStay(kw::Collider&) override { ++stays; }
  int stays = 0;
};
class Busy : public kw::Behaviour {};

class Mover : public kw::Behaviour {
 public:
  // The step counter goes up before use, as in RawField::Step, so both fields steer by the same
  // angles. body is used unchecked and must be set before the first frame.
  void FixedUpdate() override { body->SetVelocity(MoverVelocity(index, ++step)); }
  kw::Body* body = nullptr;
  int index = 0;
  int step = 0;
};

struct EngineField {
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry}};
  EngineField() {
    // The return type is spelled out because a lambda's deduced type would drop the reference and
    // try to return a copy.
    const auto addBody = [&](const char* name, kw::Vec2 at) -> kw::SceneObject& {
      kw::SceneObject& o = world.CreateObject(name);
      o.transform().SetPosition(kw::Vec3(at, 0));
      o.AddComponent<kw::Body>().SetLinearDamping(kDamping);
      o.AddComponent<kw::CircleCollider>().SetRadius(kBodyRadius);
      auto& area = o.AddComponent<kw::CircleCollider>();
      area.SetRadius(kAreaRadius);
      area.SetTrigger(true);
      o.AddComponent<Hearer>();
      for (int k = 0; k < 3; ++k) o.AddComponent<Busy>();
      return o;
    };
    for (int i = 0; i < kColumns * kRows; ++i) addBody("Resting", RestPlace(i));
    for (int i = 0; i < kMovers; ++i) {
      kw::SceneObject& o = addBody("Mover", MoverCentre(i));
      auto& mover = o.AddComponent<Mover>();
      mover.body = o.GetComponent<kw::Body>();
      mover.index = i;
    }
    for (int i = 0; i < kZones; ++i) {
      kw::SceneObject& o = world.CreateObject("Zone");
      o.transform().SetPosition(kw::Vec3(ZonePlace(i), 0));
      auto& zone = o.AddComponent<kw::CircleCollider>();
      zone.SetRadius(kZoneRadius);
      zone.SetTrigger(true);
      o.AddComponent<Hearer>();
    }
    // 60 steps are 1.2 simulated seconds, well past the half second of stillness Box2D asks for.
    // RawField warms up by the same count, so the movers' counters agree when timing starts.
    for (int i = 0; i < 60; ++i) Step();  // long enough for Box2D to put resting bodies to sleep
  }
  void Step() { world.Frame(kDt); }
};

struct RawField {
  b2World world{b2Vec2(0, 0)};
  RawListener listener;
  std::vector<b2Body*> movers;
  std::vector<b2Body*> bodies;
  std::vector<b2Vec2> positions;
  int step = 0;
  RawField() {
    world.SetContactListener(&listener);
    const auto addBody = [&](kw::Vec2 at) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.fixedRotation = true;
      def.linearDamping = kDamping;
      def.position.Set(at.x, at.y);
      b2Body* b = world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = kBodyRadius;
      b2FixtureDef fixture;
      fixture.shape = &circle;
      fixture.density = 1;
      fixture.friction = 0;
      b->CreateFixture(&fixture);
      b2CircleShape area;
      area.m_radius = kAreaRadius;
      // The definition is reused, so the trigger area keeps density 1 and adds to the computed
      // mass. SetMassData therefore comes after both fixtures and brings it back to 1.
      fixture.shape = &area;
      fixture.isSensor = true;
      b->CreateFixture(&fixture);
      b2MassData mass{1, b2Vec2(0, 0), 0};
      b->SetMassData(&mass);
      bodies.push_back(b);
      return b;
    };
    for (int i = 0; i < kColumns * kRows; ++i) addBody(RestPlace(i));
    for (int i = 0; i < kMovers; ++i) movers.push_back(addBody(MoverCentre(i)));
    b2CircleShape zone;
    zone.m_radius = kZoneRadius;
    for (int i = 0; i < kZones; ++i) {
      b2BodyDef def;
      def.position.Set(ZonePlace(i).x, ZonePlace(i).y);
      b2FixtureDef fixture;
      fixture.shape = &zone;
      fixture.isSensor = true;
      world.CreateBody(&def)->CreateFixture(&fixture);
    }
    positions.resize(bodies.size());
    for (int i = 0; i < 60; ++i) Step();
  }
  void Step() {
    ++step;
    for (std::size_t i = 0; i < movers.size(); ++i) {
      const kw::Vec2 v = MoverVelocity(static_cast<int>(i), step);
      // Setting a velocity other than zero also wakes a body, so the movers stay awake while
      // untouched bodies sleep.
      movers[i]->SetLinearVelocity(b2Vec2(v.x, v.y));
    }
    listener.events.clear();
    world.Step(kDt, 8, 3);
    for (std::size_t i = 0; i < bodies.size(); ++i) positions[i] = bodies[i]->GetPosition();
    benchmark::DoNotOptimize(positions.data());
  }
};

}  // namespace resting

void BM_PhysicsRestingFieldSideBySide(benchmark::State& state) {
  resting::EngineField engine;
  resting::RawField raw;
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0;
  double rawSeconds = 0;
  long engineReads = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    raw.Step();
    const auto t1 = Clock::now();
    // Taken after the raw step, so only the engine's reads are counted. The steady_clock calls
    // around it do not go through gettimeofday.
    const long before = clockReads;
    engine.Step();
    engineReads += clockReads - before;
    const auto t2 = Clock::now();
    rawSeconds += std::chrono::duration<double>(t1 - t0).count();
    engineSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_us"] = rawSeconds / n * 1e6;
  state.counters["engine_us"] = engineSeconds / n * 1e6;
  state.counters["engine_over_raw"] = engineSeconds / rawSeconds;
  state.counters["engine_clock_reads"] = static_cast<double>(engineReads) / n;
}
BENCHMARK(BM_PhysicsRestingFieldSideBySide)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace
