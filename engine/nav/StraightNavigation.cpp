// Navigation without Recast/Detour, for a build that has no Detour to link (a browser build
// on a machine whose Debian mirror lacks its source package): agents walk straight at their
// destination at their speed, with no path around obstacles and no avoidance. The build
// defines KW_NAV_STRAIGHT_LINES and leaves NavigationSystem.cpp and NavMesh.cpp out.
#ifdef KW_NAV_STRAIGHT_LINES

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/scene/World.h"

namespace kw {

namespace {

// Each joined agent's velocity of the last step.
std::unordered_map<const NavAgent*, Vec2>& Velocities() {
  // One map serves every NavigationSystem in the process, keyed by the agent's address, so an
  // entry has to go when its agent leaves: Leave and the destructor both erase it.
  static std::unordered_map<const NavAgent*, Vec2> velocities;
  return velocities;
}

}  // namespace

// Always fails, with the reason in error, whatever the input holds.
std::unique_ptr<NavMesh> NavMesh::Build(const NavBuildInput&, std::string& error) {
  error = "this build has no Recast/Detour";
  return nullptr;
}
NavMesh::~NavMesh() = default;
// Every point counts as walkable: p comes back unchanged and the search distance is ignored, so
// the result is never empty.
std::optional<Vec2> NavMesh::NearestPoint(Vec2 p, float) const { return p; }
std::vector<Vec2> NavMesh::FindPath(Vec2 from, Vec2 to, float) const { return {from, to}; }

NavigationSystem& NavigationSystem::Of(World& world) {
  if (auto* system = world.GetSystem<NavigationSystem>()) return *system;
  return world.AddSystem<NavigationSystem>();
}

NavigationSystem::NavigationSystem() = default;

NavigationSystem::~NavigationSystem() {
  // Agents may outlive the system, so each is detached here and keeps no pointer to it.
  for (NavAgent* agent : agents_) {
    Velocities().erase(agent);
    agent->system_ = nullptr;
    agent->crowdIndex_ = -1;
  }
}

void NavigationSystem::AddAgent(NavAgent& agent) {
  // The index is taken before the push, while size() is still the slot the agent will get.
  agent.systemIndex_ = agents_.size();
  agents_.push_back(&agent);
  Join(agent);
}

void NavigationSystem::RemoveAgent(NavAgent& agent) {
  Leave(agent);
  const std::size_t i = agent.systemIndex_;
  // systemIndex_ is not reset on removal, so the slot must also still hold this agent; a second
  // removal then does nothing.
  if (i >= agents_.size() || agents_[i] != &agent) return;
  // The last agent fills the gap, so order is not kept: removing slot 1 of 4 moves the agent from
  // slot 3 to 1, and its index must follow.
  agents_[i] = agents_.back();
  agents_[i]->systemIndex_ = i;
  agents_.pop_back();
}

void NavigationSystem::AddSurface(NavMeshSurface& surface) { surfaces_.push_back(&surface); }
void NavigationSystem::RemoveSurface(NavMeshSurface& surface) { std::erase(surfaces_, &surface); }
void NavigationSystem::AddObstacle(NavMeshObstacle& obstacle) { obstacles_.push_back({&obstacle}); }
void NavigationSystem::RemoveObstacle(NavMeshObstacle& obstacle) {
  std::erase_if(obstacles_, [&](const BakedObstacle& entry) { return entry.obstacle == &obstacle; });
}

void NavigationSystem::EnsureBuilt() {}
void NavigationSystem::Rebuild() {}

void NavigationSystem::Join(NavAgent& agent) {
  // With no crowd, crowdIndex_ is only a flag: 0 for every joined agent, -1 for the rest. It can't
  // tell agents apart.
  agent.crowdIndex_ = 0;
  agent.objectPosition_ = agent.crowdPosition_ = agent.body_.position(agent.gameObject());
  agent.steering_ = false;
  Velocities()[&agent] = Vec2(0);
}

void NavigationSystem::Leave(NavAgent& agent) {
  agent.crowdIndex_ = -1;
  Velocities().erase(&agent);
}

void NavigationSystem::Place(NavAgent& agent, Vec2 position) { agent.crowdPosition_ = position; }
void NavigationSystem::SyncIn(NavAgent& agent) {
  // The object's own position always wins, so a teleport needs no special case here.
  agent.objectPosition_ = agent.crowdPosition_ = agent.body_.position(agent.gameObject());
}
void NavigationSystem::SyncOut(NavAgent&, float) {}
void NavigationSystem::Brake(dtCrowdAgent&, float) {}

void NavigationSystem::BeginFrame(World&) {}

void NavigationSystem::FixedStep(World& world) {
  const float dt = world.time().fixedDeltaTime;
  for (NavAgent* agent : agents_) {
    if (agent->crowdIndex_ < 0 || !agent->IsAlive()) continue;
    SyncIn(*agent);
    Vec2& velocity = Velocities()[agent];
    const Vec2 toGo = agent->destination_ - agent->objectPosition_;
    const float distance = glm::length(toGo);
    // The small threshold ends the walk at the destination and keeps the division below away from
    // a zero distance.
    const bool steering = agent->hasDestination_ && !agent->isStopped_ && distance > 1e-3f;
    // Capping at distance / dt keeps the last step from overshooting: at speed 3 with 0.05 to go
    // and dt 0.02, the velocity is 2.5, which covers exactly 0.05.
    velocity = steering ? toGo / distance * std::min(agent->speed_, distance / dt) : Vec2(0);
    if (agent->body_.drivesBody()) {
      // steering_ still holds the last step's value, so a body gets one zero velocity when
      // steering ends and is then left to other forces.
      if (steering || agent->steering_) agent->body_.SetVelocity(velocity);
    } else if (steering) {
      agent->body_.SetPosition(agent->gameObject(), agent->objectPosition_ + velocity * dt);
    }
    agent->steering_ = steering;
  }
}

bool NavigationSystem::RequestDestination(NavAgent&) { return true; }
void NavigationSystem::UpdateParams(NavAgent&) {}

void NavigationSystem::Halt(NavAgent& agent) {
  // A body that wasn't being steered keeps its velocity.
  if (agent.steering_) agent.body_.SetVelocity(Vec2(0));
  agent.steering_ = false;
  Velocities()[&agent] = Vec2(0);
}

void NavigationSystem::Move(NavAgent& agent, Vec2 offset) {
  if (agent.crowdIndex_ < 0) return;
  // Read first, so the offset adds to where the object is now, not where the last step found it.
  SyncIn(agent);
  const Vec2 next = agent.objectPosition_ + offset;
  agent.crowdPosition_ = agent.objectPosition_ = next;
  agent.body_.SetPosition(agent.gameObject(), next);
}

bool NavigationSystem::HasPath(const NavAgent& agent) const {
  // Arriving doesn't change this; it holds as long as hasDestination_ does.
  return agent.crowdIndex_ >= 0 && agent.hasDestination_;
}
bool NavigationSystem::PathPending(const NavAgent& agent) const { return agent.crowdIndex_ < 0; }

float NavigationSystem::RemainingDistance(const NavAgent& agent) const {
  // Measured in a straight line from the position last read, which FixedStep takes before it moves
  // the agent.
  return agent.hasDestination_ ? glm::distance(agent.objectPosition_, agent.destination_) : 0.0f;
}

Vec2 NavigationSystem::Velocity(const NavAgent& agent) const {
  // A lookup with find adds no entry for an agent that hasn't joined.
  const auto found = Velocities().find(&agent);
  return found == Velocities().end() ? Vec2(0) : found->second;
}

bool NavigationSystem::OnMesh(const NavAgent& agent) const { return agent.crowdIndex_ >= 0; }

}  // namespace kw

#endif  // KW_NAV_STRAIGHT_LINES
