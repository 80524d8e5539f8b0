/*
 * Turns a position and a target into one joystick direction per frame. Steer first handles arrival
 * and being pinned, then asks Plan for the next corner of the mesh path, bends that direction away
 * from dangers, lets AroundObstacles turn it until its feeler rays are clear, and rounds it to a
 * fixed step. The path, the preferred turning side and the last movement persist between calls, so
 * one pilot serves one walker. The static queries answer whether a place can be reached without
 * touching that state.
 */
#include "game/Bot/BotPilot.h"

#include <cmath>

#include "engine/data/ProjectSettings.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace {

constexpr float kSearch = 3.0f;         // how far off the mesh an end may lie
constexpr float kReplanSeconds = 1.0f;  // a moving target is looked up again this often
constexpr float kCornerReached = 0.3f;
constexpr float kFeelerLength = 0.7f;
constexpr float kFeelerSpread = 0.2f;      // a little less than the player's radius
constexpr kw::Vec2 kBodyOffset{0, 0.15f};  // the player's collider sits above its feet
constexpr float kPinnedSeconds = 0.6f;
constexpr float kSidestepSeconds = 0.5f;
constexpr int kJoystickSteps = 64;

kw::Vec2 Rotate(kw::Vec2 v, float degrees) {
  const float r = degrees * kw::kPi / 180.0f;
  return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

kw::Vec2 Normalised(kw::Vec2 v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : kw::Vec2(0);
}

// A joystick held at one of a few dozen directions, as a thumb would: fewer changes to record.
kw::Vec2 Quantised(kw::Vec2 direction) {
  // Rounds the angle to steps of 5.625 degrees: 10 degrees becomes step 2, 11.25 degrees, giving
  // (0.981, 0.195). Nearby directions thus compare equal in BotHands::Steer and feed nothing new.
  if (glm::length(direction) < 1e-5f) return kw::Vec2(0);
  const float step = 2 * kw::kPi / kJoystickSteps;
  const float angle = std::round(std::atan2(direction.y, direction.x) / step) * step;
  return {std::round(std::cos(angle) * 1000) / 1000, std::round(std::sin(angle) * 1000) / 1000};
}

// Layers whose solid colliders stop the player, without the player's own and the items.
std::uint32_t BlockingLayers(const kw::ProjectSettings& settings) {
  const int player = settings.LayerFromName("Player").value_or(0);
  // With no such layer, -1 matches no layer in the loop, so nothing extra is left out.
  const int item = settings.LayerFromName("DroppedItem").value_or(-1);
  std::uint32_t mask = 0;
  for (int layer = 0; layer < 32; ++layer)
    if (layer != player && layer != item && settings.LayersCollide(layer, player)) mask |= 1u << layer;
  return mask;
}

}  // namespace

std::vector<kw::Vec2> BotPilot::FindWay(kw::World& world, kw::Vec2 from, kw::Vec2 to) {
  kw::NavigationSystem& navigation = kw::NavigationSystem::Of(world);
  const kw::NavMesh* mesh = navigation.navMesh();
  if (!mesh) return {};
  return mesh->FindPath(from, to, kSearch);
}

bool BotPilot::Reaches(kw::World& world, kw::Vec2 from, kw::Vec2 to, float tolerance) {
  const std::vector<kw::Vec2> way = FindWay(world, from, to);
  // A path may end short of the target, so its last corner is measured as well as its being
  // non-empty.
  return !way.empty() && glm::distance(way.back(), to) <= tolerance;
}

bool BotPilot::Sees(kw::World& world, kw::Vec2 from, kw::Vec2 to, float near) {
  const kw::Vec2 along = to - from;
  const float length = glm::length(along);
  if (length < 1e-4f) return true;
  const auto hit = kw::PhysicsWorld::Of(world).Raycast(from + kBodyOffset, along / length, length,
                                                       BlockingLayers(world.settings()));
  // A hit at distance 0 means the ray starts inside a collider, which must not count as a wall.
  // Hits within `near` of the end belong to whatever stands at the target.
  return !hit || hit->distance == 0 || glm::distance(hit->point, to + kBodyOffset) <= near ||
         hit->distance >= length - near;
}

bool BotPilot::CanGetTo(kw::World& world, kw::Vec2 from, kw::Vec2 to, float tolerance, float sight) {
  kw::NavigationSystem& navigation = kw::NavigationSystem::Of(world);
  const kw::NavMesh* mesh = navigation.navMesh();
  // The start is searched within 0.5 only, much tighter than kSearch, so a place beside the mesh
  // is judged by sight instead.
  const bool onMesh = mesh && mesh->NearestPoint(from, 0.5f).has_value();
  if (onMesh) return Reaches(world, from, to, tolerance);
  return glm::distance(from, to) <= sight && Sees(world, from, to);
}

float BotPilot::Length(const std::vector<kw::Vec2>& way) {
  float length = 0;
  for (std::size_t i = 1; i < way.size(); ++i) length += glm::distance(way[i - 1], way[i]);
  return length;
}

kw::Vec2 BotPilot::Plan(kw::World& world, kw::Vec2 from, kw::Vec2 target) {
  const double now = world.time().time;
  // An empty path counts as stale, so off the mesh the lookup is repeated every frame. The last
  // test catches a walker that is suddenly far from its corner, as after a teleport.
  const bool stale = path_.empty() || glm::distance(target, plannedTarget_) > 0.5f ||
                     now - plannedAt_ > kReplanSeconds ||
                     (next_ < path_.size() && glm::distance(from, path_[next_]) > 6.0f);
  if (stale) {
    path_ = FindWay(world, from, target);
    // Corner 0 is the start of the path, so walking begins toward corner 1.
    next_ = path_.empty() ? 0 : 1;
    plannedTarget_ = target;
    plannedAt_ = now;
    reachable_ = !path_.empty() && glm::distance(path_.back(), target) <= 0.8f;
  }
  if (path_.empty()) return target;  // off the mesh: straight on, the feelers go round
  while (next_ + 1 < path_.size() && glm::distance(from, path_[next_]) < kCornerReached) ++next_;
  // Happens with a path of a single point, where no corner is left to walk to.
  if (next_ >= path_.size()) return target;
  // The last corner stands for the target itself when the way reaches it.
  return next_ + 1 == path_.size() && reachable_ ? target : path_[next_];
}

bool BotPilot::Clear(kw::World& world, kw::Vec2 from, kw::Vec2 direction) const {
  const kw::PhysicsWorld& physics = kw::PhysicsWorld::Of(world);
  const std::uint32_t mask = BlockingLayers(world.settings());
  // Perpendicular to the direction, so the three parallel rays cover nearly the width of the body
  // and not just its centre line.
  const kw::Vec2 side = kw::Vec2(-direction.y, direction.x) * kFeelerSpread;
  for (const kw::Vec2 offset : {kw::Vec2(0), side, -side}) {
    const auto hit = physics.Raycast(from + kBodyOffset + offset, direction, kFeelerLength, mask);
    if (hit && hit->distance > 0) return false;  // distance 0: a collider we already stand in
  }
  return true;
}

kw::Vec2 BotPilot::AroundObstacles(kw::World& world, kw::Vec2 from, kw::Vec2 direction) {
  if (Clear(world, from, direction)) return direction;
  const double now = world.time().time;
  // Tries 20, 40 and so on up to 120 degrees, at each angle the preferred side first and then the
  // other, so the smallest clear turn wins.
  for (int turn = 1; turn <= 6; ++turn) {
    for (const int side : {side_, -side_}) {
      const kw::Vec2 candidate = Rotate(direction, side * 20.0f * static_cast<float>(turn));
      if (!Clear(world, from, candidate)) continue;
      // The preferred side may change only once its hold has run out, and every turn renews the
      // hold for a second. Without it the bot could swing left and right in front of the same
      // obstacle.
      if (side != side_ && now >= sideUntil_) side_ = side;
      sideUntil_ = now + 1.0;
      return candidate;
    }
  }
  // Nothing is clear: slide sideways; if that does not move the bot, the pinned check in Steer
  // takes over.
  return Rotate(direction, side_ * 90.0f);
}

kw::Vec2 BotPilot::Steer(kw::World& world, kw::Vec2 from, kw::Vec2 target, float stopDistance,
                         const std::vector<BotDanger>& dangers) {
  const double now = world.time().time;
  if (glm::distance(from, target) <= stopDistance) {
    // Standing at the target counts as moving, or the next walk could begin with a sidestep.
    lastMovedAt_ = now;
    lastPosition_ = from;
    return kw::Vec2(0);
  }
  if (glm::distance(from, lastPosition_) > 0.1f) {
    lastPosition_ = from;
    lastMovedAt_ = now;
  } else if (now - lastMovedAt_ > kPinnedSeconds && now >= sidestepUntil_) {
    // Pinned against something the feelers did not see: step aside, the other way next time.
    side_ = -side_;
    sidestep_ = Rotate(Normalised(target - from), side_ * 90.0f);
    sidestepUntil_ = now + kSidestepSeconds;
    lastMovedAt_ = now;
    // Forces a new plan from wherever the sidestep ends.
    path_.clear();
  }
  if (now < sidestepUntil_) return Quantised(sidestep_);

  kw::Vec2 direction = Normalised(Plan(world, from, target) - from);
  for (const BotDanger& danger : dangers) {
    // The push starts one unit outside the danger's radius and grows toward its centre. With
    // radius 2 and weight 1, reach is 3, and at distance 1.5 the push is 0.5 against a walking
    // direction of length 1.
    const float reach = danger.radius + 1.0f;
    const float distance = glm::distance(from, danger.position);
    if (distance >= reach || distance < 1e-4f) continue;
    direction += Normalised(from - danger.position) * danger.weight * (reach - distance) / reach;
  }
  direction = Normalised(direction);
  // Pushes can cancel the walking direction exactly; there is then no direction to probe, so the
  // bot stands still this frame.
  if (direction == kw::Vec2(0)) return kw::Vec2(0);
  return Quantised(AroundObstacles(world, from, direction));
}
