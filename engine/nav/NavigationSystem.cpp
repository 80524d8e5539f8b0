#include "engine/nav/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace kw {

namespace {

// Avoidance priority in bands: band 0 (priorities 0-24) walks straight on and others steer
// around it; higher bands steer around their neighbours and keep apart more and more.
constexpr int kAvoidanceBands = 4;
constexpr float kSeparationWeight = 2.0f;

int AvoidanceBand(int priority) { return std::clamp(priority, 0, 99) * kAvoidanceBands / 100; }

dtCrowdAgentParams ParamsOf(NavAgent& agent, float radius, float speed, float acceleration, int priority,
                            bool stopped) {
  const int band = AvoidanceBand(priority);
  dtCrowdAgentParams p{};
  p.radius = radius;
  p.height = 1;
  p.maxAcceleration = acceleration;
  p.maxSpeed = stopped ? 0 : speed;  // a stopped agent keeps its corridor
  p.collisionQueryRange = radius * 12;
  p.pathOptimizationRange = radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  // Obstacle avoidance is switched on step by step, only while the agent is on its way.
  if (band > 0) p.updateFlags |= DT_CROWD_SEPARATION;
  p.separationWeight = kSeparationWeight * static_cast<float>(band) / (kAvoidanceBands - 1);
  p.obstacleAvoidanceType = static_cast<unsigned char>(band);
  p.queryFilterType = 0;
  p.userData = &agent;
  return p;
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  std::erase(list, item);
}

// An agent on its way somewhere, not yet within its slowing-down reach of the end: the last
// stretch is walked straight in, since the mesh's edge (already the agent's clearance away from
// the walls) would otherwise hold it off a goal that lies on that edge.
bool Underway(const dtCrowdAgent& ag) {
  if (ag.params.maxSpeed <= 0 || ag.targetState == DT_CROWDAGENT_TARGET_NONE ||
      ag.targetState == DT_CROWDAGENT_TARGET_FAILED)
    return false;
  if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return true;
  const float reach = 2 * ag.params.radius;
  return dtVdist2DSqr(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]) > reach * reach;
}

// Standing still with nowhere to go, or stopped on a whole path (a partial one would be
// planned again now and then), and not pushed since the crowd last put it: the crowd's update
// would leave such an agent exactly as it is.
bool AtRest(const dtCrowdAgent& ag) {
  const bool idle = ag.targetState == DT_CROWDAGENT_TARGET_NONE ||
                    (ag.params.maxSpeed <= 0 && ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
                     !ag.targetReplan && ag.corridor.getLastPoly() == ag.targetRef);
  return ag.state == DT_CROWDAGENT_STATE_WALKING && idle && dtVlenSqr(ag.vel) == 0 &&
         dtVlenSqr(ag.dvel) == 0 && std::equal(ag.npos, ag.npos + 3, ag.corridor.getPos());
}

// On a whole path that is down to the goal's own polygon. The crowd's shortcut search (a ray
// cast from the agent) can then find no shorter way: the corridor holds one polygon, the one
// the ray starts in. With the mesh as it was at the last update nothing plans the path anew
// within the next one, so it stays so until the search would run.
bool InGoalPolygon(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.corridor.getPathCount() == 1 &&
         ag.corridor.getLastPoly() == ag.targetRef;
}

void SetFlag(dtCrowdAgent& ag, unsigned char flag, bool on) {
  ag.params.updateFlags =
      static_cast<unsigned char>(on ? ag.params.updateFlags | flag : ag.params.updateFlags & ~flag);
}

// Beyond the reach of each other by this much more, agents at rest are set aside.
constexpr float kRestMargin = 1.0f;

// The smallest crowd made; it doubles whenever it is full.
constexpr int kMinCrowd = 4;

// Everything the next update starts from; the edges near the agent are looked up again.
void CopyAgentState(const dtCrowdAgent& from, dtCrowdAgent& to) {
  to.state = from.state;
  to.partial = from.partial;
  if (from.corridor.getPathCount() > 0) {
    to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
    to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
  }
  to.topologyOptTime = from.topologyOptTime;
  to.desiredSpeed = from.desiredSpeed;
  dtVcopy(to.npos, from.npos);
  dtVcopy(to.disp, from.disp);
  dtVcopy(to.dvel, from.dvel);
  dtVcopy(to.nvel, from.nvel);
  dtVcopy(to.vel, from.vel);
  std::copy(std::begin(from.cornerVerts), std::end(from.cornerVerts), std::begin(to.cornerVerts));
  std::copy(std::begin(from.cornerFlags), std::end(from.cornerFlags), std::begin(to.cornerFlags));
  std::copy(std::begin(from.cornerPolys), std::end(from.cornerPolys), std::begin(to.cornerPolys));
  to.ncorners = from.ncorners;
  // A path search belongs to the old crowd's queue: the new one searches again.
  to.targetState = from.targetState;
  if (to.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
    to.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
  to.targetRef = from.targetRef;
  dtVcopy(to.targetPos, from.targetPos);
  to.targetReplan = from.targetReplan;
  to.targetReplanTime = from.targetReplanTime;
}

}  // namespace

NavigationSystem& NavigationSystem::Of(World& world) {
  if (auto* system = world.GetSystem<NavigationSystem>()) return *system;
  return world.AddSystem<NavigationSystem>();
}

NavigationSystem::NavigationSystem() = default;

NavigationSystem::~NavigationSystem() {
  for (NavAgent* agent : agents_) {
    agent->system_ = nullptr;
    agent->crowdIndex_ = -1;
  }
  dtFreeCrowd(crowd_);
}

// ---------------------------------------------------------------- membership

void NavigationSystem::AddAgent(NavAgent& agent) {
  agent.systemIndex_ = agents_.size();
  agents_.push_back(&agent);
  if (ready()) Join(agent);
}

void NavigationSystem::RemoveAgent(NavAgent& agent) {
  Leave(agent);
  const std::size_t i = agent.systemIndex_;
  if (i >= agents_.size() || agents_[i] != &agent) return;
  agents_[i] = agents_.back();
  agents_[i]->systemIndex_ = i;
  agents_.pop_back();
}

void NavigationSystem::AddSurface(NavMeshSurface& surface) {
  surfaces_.push_back(&surface);
  meshDirty_ = true;
}
void NavigationSystem::RemoveSurface(NavMeshSurface& surface) {
  Erase(surfaces_, &surface);
  meshDirty_ = true;
}
void NavigationSystem::AddObstacle(NavMeshObstacle& obstacle) {
  obstacles_.push_back({&obstacle});
  obstaclesPending_ = true;
}
void NavigationSystem::RemoveObstacle(NavMeshObstacle& obstacle) {
  const auto it = std::find_if(obstacles_.begin(), obstacles_.end(),
                               [&](const BakedObstacle& e) { return e.obstacle == &obstacle; });
  if (it == obstacles_.end()) return;
  if (it->baked) changedAreas_.push_back(it->bounds());
  obstacles_.erase(it);
}

// ---------------------------------------------------------------- building

void NavigationSystem::EnsureBuilt() {
  if (meshDirty_)
    Rebuild();
  else if (obstaclesPending_ || !changedAreas_.empty())
    UpdateTiles();
}

// Where the obstacle stands now is where its hole stays until it is disabled.
void NavigationSystem::Bake(BakedObstacle& entry) {
  const NavMeshObstacle& o = *entry.obstacle;
  const Vec2 c = o.WorldCenter();
  entry.baked = true;
  entry.circle = o.shape == NavMeshObstacle::Shape::Circle;
  entry.disc = {c, o.radius};
  entry.box = {c - o.size * 0.5f, c + o.size * 0.5f};
}

NavBuildInput NavigationSystem::Input(std::string* names) const {
  NavBuildInput input;
  input.cellSize = settings_.cellSize;
  input.agentRadius = settings_.agentRadius;
  input.tileSize = settings_.tileSize;
  for (NavMeshSurface* surface : surfaces_) {
    if (!surface->IsAlive()) continue;
    for (const NavRect& r : surface->WorldRects()) input.walkable.push_back(r);
    if (names) *names += (names->empty() ? "" : ", ") + surface->transform().PathFromRoot();
  }
  for (const BakedObstacle& entry : obstacles_) {
    if (!entry.baked) continue;
    if (entry.circle)
      input.blockedCircles.push_back(entry.disc);
    else
      input.blockedBoxes.push_back(entry.box);
  }
  return input;
}

void NavigationSystem::Rebuild() {
  meshDirty_ = false;
  obstaclesPending_ = false;
  changedAreas_.clear();
  for (NavAgent* agent : agents_) Leave(*agent);
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  slots_ = nullptr;
  crowdCapacity_ = 0;
  mesh_.reset();

  for (BakedObstacle& entry : obstacles_) Bake(entry);
  std::string names;
  const NavBuildInput input = Input(&names);
  if (input.walkable.empty()) return;
  std::string error;
  mesh_ = NavMesh::Build(input, error);
  if (!mesh_) {
    Log::Error("navigation mesh of " + names + " not built: " + error);
    return;
  }
  int agents = 0;
  for (NavAgent* agent : agents_) agents += agent->IsAlive() ? 1 : 0;
  crowdCapacity_ = std::max(kMinCrowd, agents);
  crowd_ = MakeCrowd(crowdCapacity_);
  if (!crowd_) return;
  slots_ = crowd_->getEditableAgent(0);
  for (NavAgent* agent : agents_)
    if (agent->IsAlive()) Join(*agent);
}

// Obstacles that came are cut out, those that went are filled in: only the tiles they reach
// are built again. The crowd finds its way on the new tiles itself (agents on a polygon that
// went are placed on the nearest one, paths through them are planned again).
void NavigationSystem::UpdateTiles() {
  if (!mesh_) {  // the last build failed or left nothing: try the whole mesh again
    Rebuild();
    return;
  }
  obstaclesPending_ = false;
  for (BakedObstacle& entry : obstacles_)
    if (!entry.baked) {
      Bake(entry);
      changedAreas_.push_back(entry.bounds());
    }
  std::vector<NavRect> areas;
  areas.swap(changedAreas_);
  int rebuilt = 0;
  std::string error;
  if (!mesh_->RebuildAreas(Input(nullptr), areas, rebuilt, error)) Log::Error("navigation mesh: " + error);
  tilesRebuilt_ += rebuilt;
}

dtCrowd* NavigationSystem::MakeCrowd(int capacity) const {
  dtCrowd* crowd = dtAllocCrowd();
  if (!crowd || !crowd->init(capacity, settings_.maxAgentRadius, &mesh_->mesh())) {
    Log::Error("navigation crowd could not be made");
    dtFreeCrowd(crowd);
    return nullptr;
  }
  dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
  // 22 velocity samples an agent a step: plenty for the few agents of a scene.
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  for (int band = 0; band < kAvoidanceBands; ++band) {
    const float yielding = static_cast<float>(band) / (kAvoidanceBands - 1);
    dtObstacleAvoidanceParams p = avoid;
    p.weightToi = 2.5f * yielding;
    p.weightSide = 0.75f * yielding;
    crowd->setObstacleAvoidanceParams(band, &p);
  }
  return crowd;
}

// A crowd of twice the size takes every agent over as it stands: place, velocity, path and
// target (a path still being searched is asked for again).
void NavigationSystem::GrowCrowd() {
  const int capacity = std::max(kMinCrowd, crowdCapacity_ * 2);
  dtCrowd* bigger = MakeCrowd(capacity);
  if (!bigger) return;
  // In the order they stood, so that they are updated in the same order.
  std::vector<NavAgent*> members(static_cast<std::size_t>(crowdCapacity_), nullptr);
  for (NavAgent* agent : agents_)
    if (agent->crowdIndex_ >= 0) members[static_cast<std::size_t>(agent->crowdIndex_)] = agent;
  for (NavAgent* agent : members) {
    if (!agent) continue;
    const dtCrowdAgent& from = *crowd_->getAgent(agent->crowdIndex_);
    const int index = bigger->addAgent(from.npos, &from.params);
    CopyAgentState(from, *bigger->getEditableAgent(index));
    agent->crowdIndex_ = index;
  }
  dtFreeCrowd(crowd_);
  crowd_ = bigger;
  slots_ = crowd_->getEditableAgent(0);
  crowdCapacity_ = capacity;
}

// ---------------------------------------------------------------- crowd membership

void NavigationSystem::Join(NavAgent& agent) {
  if (agent.crowdIndex_ >= 0) return;
  const dtCrowdAgentParams params = ParamsOf(agent, agent.radius_, agent.speed_, agent.acceleration_,
                                             agent.avoidancePriority_, agent.isStopped_);
  const Vec2 at = agent.body_.position(agent.gameObject());
  float pos[3];
  ToDetour(at, pos);
  agent.crowdIndex_ = crowd_->addAgent(pos, &params);
  if (agent.crowdIndex_ < 0) {
    GrowCrowd();
    agent.crowdIndex_ = crowd_->addAgent(pos, &params);
  }
  if (agent.crowdIndex_ < 0) {
    if (!warnedFull_)
      Log::Error("navigation crowd could not grow past " + std::to_string(crowdCapacity_) + " agents; " +
                 agent.transform().PathFromRoot() + " does not move");
    warnedFull_ = true;
    return;
  }
  agent.objectPosition_ = at;
  agent.crowdPosition_ = FromDetour(crowd_->getAgent(agent.crowdIndex_)->npos);
  agent.steering_ = false;
  if (agent.hasDestination_) RequestDestination(agent);
}

void NavigationSystem::Leave(NavAgent& agent) {
  if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
}

void NavigationSystem::Place(NavAgent& agent, Vec2 position) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
  float p[3], nearest[3];
  ToDetour(position, p);
  dtPolyRef ref = 0;
  mesh_->query().findNearestPoly(p, crowd_->getQueryHalfExtents(), crowd_->getFilter(0), &ref, nearest);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  if (!ref) {
    ag->state = DT_CROWDAGENT_STATE_INVALID;
    dtVcopy(ag->npos, p);
    agent.crowdPosition_ = position;
    return;
  }
  ag->corridor.reset(ref, nearest);
  ag->boundary.reset();
  ag->partial = false;
  ag->topologyOptTime = 0;
  ag->nneis = 0;
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  dtVcopy(ag->npos, nearest);
  agent.crowdPosition_ = FromDetour(nearest);
  if (agent.hasDestination_) RequestDestination(agent);
}

// ---------------------------------------------------------------- the step

void NavigationSystem::BeginFrame(World&) { EnsureBuilt(); }

void NavigationSystem::FixedStep(World& world) {
  EnsureBuilt();
  if (!crowd_ || agents_.empty()) return;
  const float dt = world.time().fixedDeltaTime;
  // After a change of the mesh (here, or since the last step) the crowd checks every agent's
  // polygons and may plan paths anew: every agent is looked at again.
  const bool meshChanged = tilesRebuilt_ != tilesAtLastUpdate_;
  tilesAtLastUpdate_ = tilesRebuilt_;
  for (NavAgent* agent : agents_) {
    if (agent->crowdIndex_ < 0 || !agent->IsAlive()) continue;
    SyncIn(*agent);
    dtCrowdAgent& ag = slots_[agent->crowdIndex_];
    Brake(ag, dt);
    // A stopped agent keeps its path as it is (no topology upkeep: the crowd optimises one
    // agent's path a step, and one standing should not take a walking one's turn).
    const bool avoids = AvoidanceBand(agent->avoidancePriority_) > 0 && !agent->isStopped_ && Underway(ag);
    SetFlag(ag, DT_CROWD_OBSTACLE_AVOIDANCE, avoids);
    SetFlag(ag, DT_CROWD_OPTIMIZE_TOPO, !agent->isStopped_);
    SetFlag(ag, DT_CROWD_OPTIMIZE_VIS, meshChanged || !InGoalPolygon(ag));
  }
  if (!meshChanged) SetAside();
  crowd_->update(dt, nullptr);
  // The update counts the replan clock on for every walking agent.
  for (dtCrowdAgent* ag : setAside_) {
    ag->active = true;
    ag->targetReplanTime += dt;
  }
  for (dtCrowdAgent* ag : heldStill_) {
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    ag->targetReplanTime += dt;
  }
  setAside_.clear();
  heldStill_.clear();
  for (NavAgent* agent : agents_)
    if (agent->crowdIndex_ >= 0 && agent->IsAlive()) SyncOut(*agent, dt);
}

// Agents at rest that nobody comes near sit out the crowd's update: it would not move them.
// Those no moving agent would see either (each is beyond the query range of every moving
// agent, and no agent comes within touching distance of it) are taken out of the update by
// their active flag, so they keep their place in the crowd and its order. One with nowhere to
// go that moving agents see stays among them, where their steps find it as their neighbour,
// but is held out of the update's own steps of an agent, which all pass over an agent that is
// not walking.
void NavigationSystem::SetAside() {
  // Every slot of the crowd in order along x: as they stood in the last step, put in order
  // again (agents move little from one step to the next, so this is quick).
  if (byX_.size() != static_cast<std::size_t>(crowdCapacity_)) {
    byX_.resize(static_cast<std::size_t>(crowdCapacity_));
    for (int i = 0; i < crowdCapacity_; ++i) byX_[static_cast<std::size_t>(i)] = i;
  }
  for (std::size_t i = 1; i < byX_.size(); ++i) {
    const int slot = byX_[i];
    const float x = slots_[slot].npos[0];
    std::size_t j = i;
    for (; j > 0 && slots_[byX_[j - 1]].npos[0] > x; --j) byX_[j] = byX_[j - 1];
    byX_[j] = slot;
  }
  resting_.clear();
  moving_.clear();
  float widest = 0, farthestQuery = 0;
  for (const int slot : byX_) {
    dtCrowdAgent& ag = slots_[slot];
    if (!ag.active) continue;
    const bool resting = AtRest(ag);
    (resting ? resting_ : moving_)
        .push_back({ag.npos[0], ag.npos[2], ag.params.radius, ag.params.collisionQueryRange, &ag});
    widest = std::max(widest, ag.params.radius);
    if (!resting) farthestQuery = std::max(farthestQuery, ag.params.collisionQueryRange);
  }
  if (resting_.empty()) return;
  // Agents nearer than their radii and the margin may push each other within the step; the
  // crowd finds a walker's neighbours within its query range. Each resting agent looks only at
  // those within the farthest reach along x: a window over the others that moves only on, as
  // the resting agents come in order along x.
  const float touch = 2 * widest + kRestMargin;
  struct Window {
    const std::vector<Spot>& others;
    float reach;
    std::size_t first = 0;
  };
  const auto any = [](Window& w, const Spot& at, auto near) {
    while (w.first < w.others.size() && w.others[w.first].x < at.x - w.reach) ++w.first;
    for (std::size_t i = w.first; i < w.others.size() && w.others[i].x <= at.x + w.reach; ++i)
      if (w.others[i].agent != at.agent && near(at, w.others[i])) return true;
    return false;
  };
  const auto touching = [](const Spot& at, const Spot& other) {
    const float dx = other.x - at.x, dz = other.z - at.z;
    const float reach = at.radius + other.radius + kRestMargin;
    return dx * dx + dz * dz < reach * reach;
  };
  const auto seen = [](const Spot& at, const Spot& other) {
    const float dx = other.x - at.x, dz = other.z - at.z;
    return dx * dx + dz * dz <= other.query * other.query;
  };
  Window movingNear{moving_, touch}, restingNear{resting_, touch}, movingSeeing{moving_, farthestQuery};
  for (const Spot& s : resting_) {
    if (any(movingNear, s, touching) || any(restingNear, s, touching)) continue;
    if (!any(movingSeeing, s, seen))
      setAside_.push_back(s.agent);
    else if (s.agent->targetState == DT_CROWDAGENT_TARGET_NONE)
      heldStill_.push_back(s.agent);
  }
  for (dtCrowdAgent* ag : setAside_) ag->active = false;
  for (dtCrowdAgent* ag : heldStill_) ag->state = DT_CROWDAGENT_STATE_INVALID;
}

// Wherever physics or game code put the object is where the crowd continues from.
void NavigationSystem::SyncIn(NavAgent& agent) {
  const Vec2 at = agent.body_.position(agent.gameObject());
  agent.objectPosition_ = at;
  dtCrowdAgent* ag = &slots_[agent.crowdIndex_];
  const Vec2 moved = at - agent.crowdPosition_;
  const float far = settings_.teleportDistance;
  if (ag->state != DT_CROWDAGENT_STATE_WALKING || glm::dot(moved, moved) > far * far) {
    if (ag->state == DT_CROWDAGENT_STATE_WALKING || moved != Vec2(0)) Place(agent, at);
    return;
  }
  if (moved != Vec2(0)) {
    // A short shift: the crowd slides the corridor there along the mesh in its update.
    ag->npos[0] = at.x;
    ag->npos[2] = at.y;
    agent.crowdPosition_ = at;
  }
}

// The crowd only slows down within two radii of the goal, too late for a fast agent with
// a gentle acceleration: it would overshoot and come back. Keep the speed one that can
// still stop at the goal.
void NavigationSystem::Brake(dtCrowdAgent& ag, float dt) {
  if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.ncorners != 1 ||
      !(ag.cornerFlags[0] & DT_STRAIGHTPATH_END))
    return;
  const float a = ag.params.maxAcceleration;
  const float speed = dtVlen(ag.vel);
  // The update may add up to a * dt back.
  const float stoppable = std::sqrt(2 * a * dtVdist2D(ag.npos, ag.targetPos)) - a * dt;
  if (speed > stoppable && speed > 0) dtVscale(ag.vel, ag.vel, std::max(0.0f, stoppable) / speed);
}

void NavigationSystem::SyncOut(NavAgent& agent, float dt) {
  const dtCrowdAgent* ag = &slots_[agent.crowdIndex_];
  const Vec2 next = FromDetour(ag->npos);
  agent.crowdPosition_ = next;
  if (agent.body_.drivesBody()) {
    const Vec2 v = FromDetour(ag->vel);
    const bool steering = !agent.isStopped_ && agent.hasDestination_ && glm::dot(v, v) > 1e-6f;
    if (steering) {
      agent.body_.SetVelocity((next - agent.objectPosition_) / dt);
    } else if (agent.steering_ && !agent.isStopped_) {
      agent.body_.SetVelocity(Vec2(0));  // arrived: once, when the agent lets go of the body
    }
    agent.steering_ = steering;
    return;
  }
  if (next != agent.objectPosition_) agent.body_.SetPosition(agent.gameObject(), next);
}

// ---------------------------------------------------------------- agent operations

bool NavigationSystem::RequestDestination(NavAgent& agent) {
  if (!ready() || agent.crowdIndex_ < 0) return true;  // sent when the agent joins
  if (!agent.hasDestination_) {
    crowd_->resetMoveTarget(agent.crowdIndex_);
    return true;
  }
  float p[3], nearest[3];
  ToDetour(agent.destination_, p);
  const float s = settings_.destinationSearch;
  const float extents[3] = {s, 1, s};
  dtPolyRef ref = 0;
  mesh_->query().findNearestPoly(p, extents, crowd_->getFilter(0), &ref, nearest);
  if (!ref) {
    agent.hasDestination_ = false;
    crowd_->resetMoveTarget(agent.crowdIndex_);
    return false;
  }
  return crowd_->requestMoveTarget(agent.crowdIndex_, ref, nearest);
}

void NavigationSystem::UpdateParams(NavAgent& agent) {
  if (!crowd_ || agent.crowdIndex_ < 0) return;
  const dtCrowdAgentParams params = ParamsOf(agent, agent.radius_, agent.speed_, agent.acceleration_,
                                             agent.avoidancePriority_, agent.isStopped_);
  crowd_->updateAgentParameters(agent.crowdIndex_, &params);
}

// Stopping lets go of the body at once, so a knock-back given right after is not undone.
void NavigationSystem::Halt(NavAgent& agent) {
  if (agent.steering_) agent.body_.SetVelocity(Vec2(0));
  agent.steering_ = false;
  if (!crowd_ || agent.crowdIndex_ < 0) return;
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
}

void NavigationSystem::Move(NavAgent& agent, Vec2 offset) {
  EnsureBuilt();
  if (!ready() || agent.crowdIndex_ < 0) return;
  SyncIn(agent);
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
  if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  float target[3];
  ToDetour(FromDetour(ag->npos) + offset, target);
  ag->corridor.movePosition(target, &mesh_->query(), crowd_->getFilter(0));
  dtVcopy(ag->npos, ag->corridor.getPos());
  const Vec2 next = FromDetour(ag->npos);
  agent.crowdPosition_ = next;
  agent.objectPosition_ = next;
  agent.body_.SetPosition(agent.gameObject(), next);
}

bool NavigationSystem::HasPath(const NavAgent& agent) const {
  return ready() && agent.crowdIndex_ >= 0 &&
         crowd_->getAgent(agent.crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavigationSystem::PathPending(const NavAgent& agent) const {
  if (!ready() || agent.crowdIndex_ < 0) return true;
  const unsigned char s = crowd_->getAgent(agent.crowdIndex_)->targetState;
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Through the crowd's next corners, then straight on to the target: the crowd keeps only a
// few corners ahead, so past them this is a lower bound.
float NavigationSystem::RemainingDistance(const NavAgent& agent) const {
  if (!ready() || agent.crowdIndex_ < 0) return glm::distance(agent.objectPosition_, agent.destination_);
  const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
  if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_FAILED)
    return 0;
  Vec2 at = FromDetour(ag->npos);
  float distance = 0;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec2 corner = FromDetour(&ag->cornerVerts[i * 3]);
    distance += glm::distance(at, corner);
    at = corner;
  }
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
    distance += glm::distance(at, FromDetour(ag->targetPos));
  return distance;
}

Vec2 NavigationSystem::Velocity(const NavAgent& agent) const {
  if (!crowd_ || agent.crowdIndex_ < 0) return Vec2(0);
  return FromDetour(crowd_->getAgent(agent.crowdIndex_)->vel);
}

bool NavigationSystem::OnMesh(const NavAgent& agent) const {
  return ready() && agent.crowdIndex_ >= 0 &&
         crowd_->getAgent(agent.crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace kw
