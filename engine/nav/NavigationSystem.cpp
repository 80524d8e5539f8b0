#include "engine/nav/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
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
  if (band > 0) {
    p.updateFlags |= DT_CROWD_SEPARATION;
    if (!stopped) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  }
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
  dirty_ = true;
}
void NavigationSystem::RemoveSurface(NavMeshSurface& surface) {
  Erase(surfaces_, &surface);
  dirty_ = true;
}
void NavigationSystem::AddObstacle(NavMeshObstacle& obstacle) {
  obstacles_.push_back(&obstacle);
  dirty_ = true;
}
void NavigationSystem::RemoveObstacle(NavMeshObstacle& obstacle) {
  Erase(obstacles_, &obstacle);
  dirty_ = true;
}

// ---------------------------------------------------------------- building

void NavigationSystem::EnsureBuilt() {
  if (dirty_) Rebuild();
}

void NavigationSystem::Rebuild() {
  dirty_ = false;
  for (NavAgent* agent : agents_) Leave(*agent);
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  mesh_.reset();

  NavBuildInput input;
  input.cellSize = settings_.cellSize;
  input.agentRadius = settings_.agentRadius;
  std::string names;
  for (NavMeshSurface* surface : surfaces_) {
    if (!surface->IsAlive()) continue;
    for (const NavRect& r : surface->WorldRects()) input.walkable.push_back(r);
    names += (names.empty() ? "" : ", ") + surface->transform().PathFromRoot();
  }
  if (input.walkable.empty()) return;
  for (NavMeshObstacle* obstacle : obstacles_) {
    if (!obstacle->IsAlive()) continue;
    const Vec2 c = obstacle->WorldCenter();
    if (obstacle->shape == NavMeshObstacle::Shape::Circle)
      input.blockedCircles.push_back({c, obstacle->radius});
    else
      input.blockedBoxes.push_back({c - obstacle->size * 0.5f, c + obstacle->size * 0.5f});
  }

  std::string error;
  mesh_ = NavMesh::Build(input, error);
  if (!mesh_) {
    Log::Error("navigation mesh of " + names + " not built: " + error);
    return;
  }
  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(settings_.maxAgents, settings_.maxAgentRadius, &mesh_->mesh())) {
    Log::Error("navigation crowd could not be made");
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    return;
  }
  dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
  avoid.adaptiveDivs = 7;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 3;
  for (int band = 0; band < kAvoidanceBands; ++band) {
    const float yielding = static_cast<float>(band) / (kAvoidanceBands - 1);
    dtObstacleAvoidanceParams p = avoid;
    p.weightToi = 2.5f * yielding;
    p.weightSide = 0.75f * yielding;
    crowd_->setObstacleAvoidanceParams(band, &p);
  }
  for (NavAgent* agent : agents_)
    if (agent->IsAlive()) Join(*agent);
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
    if (!warnedFull_)
      Log::Error("navigation crowd is full (" + std::to_string(settings_.maxAgents) + " agents); " +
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

void NavigationSystem::FixedStep(World& world) {
  if (dirty_) Rebuild();
  if (!crowd_ || agents_.empty()) return;
  const float dt = world.time().fixedDeltaTime;
  for (NavAgent* agent : agents_) {
    if (agent->crowdIndex_ < 0 || !agent->IsAlive()) continue;
    SyncIn(*agent);
    Brake(*crowd_->getEditableAgent(agent->crowdIndex_), dt);
  }
  crowd_->update(dt, nullptr);
  for (NavAgent* agent : agents_)
    if (agent->crowdIndex_ >= 0 && agent->IsAlive()) SyncOut(*agent, dt);
}

// Wherever physics or game code put the object is where the crowd continues from.
void NavigationSystem::SyncIn(NavAgent& agent) {
  const Vec2 at = agent.body_.position(agent.gameObject());
  agent.objectPosition_ = at;
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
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
  const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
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
  if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return 0;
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
