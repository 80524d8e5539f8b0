// One physics step with 2,000 moving circles and 200 trigger areas: through the engine
// (World::Frame with nothing else in it) against the same world driven by Box2D directly.
// BM_PhysicsStepSideBySide runs both in each iteration and reports engine_over_raw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace {

constexpr int kBodies = 2000;
constexpr int kZones = 200;
constexpr int kColumns = 50;
constexpr float kSpacing = 1.0f;
constexpr float kRadius = 0.3f;
constexpr float kZoneRadius = 1.5f;
constexpr float kDt = 0.02f;
constexpr float kWidth = kColumns * kSpacing;
constexpr float kHeight = (kBodies / kColumns) * kSpacing;

kw::Vec2 BodyPlace(int i) { return {(static_cast<float>(i % kColumns) + 0.5f) * kSpacing, (static_cast<float>(i / kColumns) + 0.5f) * kSpacing}; }
kw::Vec2 BodyVelocity(int i) { return {static_cast<float>((i * 7) % 11) - 5.0f, static_cast<float>((i * 13) % 9) - 4.0f}; }
kw::Vec2 ZonePlace(int i) { return {static_cast<float>((i * 37) % 50) + 0.25f, static_cast<float>((i * 11) % 40) + 0.25f}; }

// Four long capsules around the field, centre and size.
struct Wall {
  kw::Vec2 center;
  kw::Vec2 size;
};
const Wall kWalls[] = {{{kWidth / 2, -1}, {kWidth + 4, 1}},
                       {{kWidth / 2, kHeight + 1}, {kWidth + 4, 1}},
                       {{-1, kHeight / 2}, {1, kHeight + 4}},
                       {{kWidth + 1, kHeight / 2}, {1, kHeight + 4}}};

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
      capsule.SetDirection(w.size.x > w.size.y ? kw::CapsuleCollider::Direction::Horizontal
                                               : kw::CapsuleCollider::Direction::Vertical);
      capsule.SetSize(w.size);
    }
    world.Frame(kDt);
  }
  void Step() { world.Frame(kDt); }
};

// What a program using Box2D directly would write for the same work.
class RawListener : public b2ContactListener {
 public:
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
      fixture.shape = &circle;
      fixture.density = 1;
      fixture.friction = 0;
      b->CreateFixture(&fixture);
      b2MassData mass{1, b2Vec2(0, 0), 0};
      b->SetMassData(&mass);
      bodies.push_back(b);
    }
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
    for (const Wall& w : kWalls) {
      b2BodyDef def;
      def.position.Set(w.center.x, w.center.y);
      b2Body* b = world.CreateBody(&def);
      const bool horizontal = w.size.x > w.size.y;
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
    positions.resize(bodies.size());
    Step();
  }
  void Step() {
    listener.events.clear();
    world.Step(kDt, 8, 3);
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
  state.counters["engine_over_raw"] = engineSeconds / rawSeconds;

}
BENCHMARK(BM_PhysicsStepSideBySide)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
