/*
 * Turns what the camera shows now into what the stranger remembers. A look first rebuilds the
 * screen rectangle and the list of lit circles, because Sees reads both. It then fills in map
 * cells on the screen that are still unknown, lit or not, and last refreshes the remembered items,
 * creatures and places, which must also be lit. Whatever lies out of sight keeps its last
 * remembered state, so a memory may be out of date until its place is seen again.
 */
#include "game/Bot/StrangerEyes.h"

#include <algorithm>
#include <cmath>

#include "engine/data/ProjectSettings.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/DroppedItem/DroppedItemController.h"
#include "game/Enemy/Bush/BushEnemy.h"
#include "game/Enemy/HugeTerror/HugeTerrorEnemy.h"
#include "game/Enemy/LivingWood/LivingWoodEnemy.h"
#include "game/Entity/FruitTree/FruitTree.h"
#include "game/Entity/LightTower/LightTowerController.h"
#include "game/Entity/Traveler/TravelerController.h"
#include "game/Game/SparkController.h"
#include "game/Package/PackageBurningItem.h"
#include "game/Package/PackageTableItem.h"
#include "game/Utilities/FsmManager.h"

namespace {

// Less than half a cell (0.25), so a probe from the centre stays inside its own cell.
constexpr float kProbe = 0.2f;       // a cell is blocked where a solid lies this near its centre
constexpr float kForgetNear = 0.7f;  // an item moved further than this from where it was is gone

kw::Vec2 PlaneOf(const kw::SceneObject& object) {
  const kw::Vec3 p = object.transform().position();
  return {p.x, p.y};
}

// Layers whose solid colliders stop the player, without the player's own and the items.
std::uint32_t StoppingLayers(const kw::ProjectSettings& settings) {
  // The fallbacks differ: a missing player layer falls back to 0, while a missing item layer
  // becomes -1, which matches no layer in the loop and so leaves none out.
  const int player = settings.LayerFromName("Player").value_or(0);
  const int item = settings.LayerFromName("DroppedItem").value_or(-1);
  std::uint32_t mask = 0;
  for (int layer = 0; layer < 32; ++layer)
    if (layer != player && layer != item && settings.LayersCollide(layer, player)) mask |= 1u << layer;
  return mask;
}

// A collider of something that walks about: not part of the ground.
bool Moves(const kw::Collider& collider) {
  // A collider may have no body at all; it then falls through to the component test below.
  if (const kw::Body* body = collider.attachedBody(); body && body->bodyType() == kw::BodyType::Dynamic)
    return true;
  // Creatures and the tower are also known by their components, so they count as moving even when
  // their body is not dynamic. The search goes up the parents, so a collider on a child part
  // counts too.
  const kw::SceneObject& owner = collider.bodyObject();
  return owner.GetComponentInParent<EnemyBasic>() || owner.GetComponentInParent<LightTowerController>();
}

}  // namespace

bool StrangerEyes::Sees(kw::Vec2 p) const {
  if (p.x < screenMin_.x || p.y < screenMin_.y || p.x > screenMax_.x || p.y > screenMax_.y) return false;
  // One light is enough, and only distance counts: a wall between the light and the point hides
  // nothing. With no lights collected, nothing is seen.
  return std::any_of(lit_.begin(), lit_.end(),
                     [&](const Lit& l) { return glm::distance(p, l.centre) <= l.radius; });
}

void StrangerEyes::Look(kw::World& world, StrangerMap& map, double now) {
  const kw::Camera* camera = kw::Camera::Main(world);
  // Without a main camera the whole look is skipped: the rectangle, the lights and all memories
  // stay as the last look left them.
  if (!camera) return;
  const kw::CameraPose pose = camera->pose();
  // The pose's size is half the view's height: size 5 at aspect 1.6 gives half extents of 8 by 5.
  const kw::Vec2 half(pose.size * camera->aspect(), pose.size);
  screenMin_ = pose.centre - half;
  screenMax_ = pose.centre + half;
  lit_.clear();
  world.ForEachObjectOfType<kw::Light2D>([&](const kw::Light2D& light) {
    if (!light.enabled() || light.radius() <= 0) return;
    const kw::Vec3 p = light.transform().position();
    lit_.push_back({{p.x, p.y}, light.radius()});
  });
  LookAtGround(world, map);
  LookAtThings(world, now);
}

void StrangerEyes::LookAtGround(kw::World& world, StrangerMap& map) {
  const kw::PhysicsWorld& physics = kw::PhysicsWorld::Of(world);
  const std::uint32_t mask = StoppingLayers(world.settings());
  const StrangerMap::Cell low = map.CellOf(screenMin_);
  const StrangerMap::Cell high = map.CellOf(screenMax_);
  for (int y = low.y; y <= high.y; ++y) {
    for (int x = low.x; x <= high.x; ++x) {
      const StrangerMap::Cell cell{x, y};
      // Each cell is judged once, which keeps later looks cheap and makes the first verdict final.
      // Cells beyond the grid read as blocked, so they are passed over as well.
      if (map.Known(cell) || !map.Inside(cell)) continue;
      const kw::Vec2 centre = map.CentreOf(cell);
      bool blocked = false, moving = false;
      for (const kw::Vec2 direction : {kw::Vec2(1, 0), kw::Vec2(-1, 0), kw::Vec2(0, 1), kw::Vec2(0, -1)}) {
        // Four short rays along the axes stand in for an overlap test. One ray may meet a creature
        // and another a stone, so the two findings are kept apart until all four are done.
        const auto hit = physics.Raycast(centre, direction, kProbe, mask);
        if (!hit) continue;
        if (hit->collider && Moves(*hit->collider)) {
          moving = true;
        } else {
          // A solid outweighs a mover: one ray that stops at a stone blocks the cell even if a
          // creature stands there too.
          blocked = true;
        }
      }
      if (blocked) {
        map.Set(cell, StrangerMap::Ground::Blocked);
      } else if (!moving) {
        // When only a mover was hit, nothing is written. The cell stays unknown and is probed
        // again next look; a verdict now would mark a creature's passing place as wall for good.
        map.Set(cell, StrangerMap::Ground::Open);
      }
    }
  }
}

void StrangerEyes::LookAtThings(kw::World& world, double now) {
  // Items: what is seen now is remembered where it lies; a place seen empty is forgotten.
  std::erase_if(items_, [&](const SeenItem& item) {
    // An item whose remembered place is dark or off the screen is kept, even if it has been taken
    // meanwhile: the stranger cannot know that yet.
    if (!Sees(item.position)) return false;
    const kw::SceneObject* object = item.object.get();
    // The handle no longer finds an object, or finds an inactive one, so the lit place is empty.
    if (!object || !object->activeInHierarchy()) return true;
    const auto* controller = object->GetComponent<DroppedItemController>();
    // An item that slid from (3, 0) to (4, 0) has moved 1 unit, more than 0.7, and is forgotten
    // here. The pass below adds it again as a new memory if its new place is seen, which is why
    // forgetting comes first.
    return !controller || !controller->isCanPickUp || controller->isMovingToPlayer() ||
           glm::distance(PlaneOf(*object), item.position) > kForgetNear;
  });
  world.ForEachObjectOfType<DroppedItemController>([&](DroppedItemController& controller) {
    const kw::Vec2 at = PlaneOf(controller.gameObject());
    if (!controller.isCanPickUp || controller.isMovingToPlayer() || !controller.tableItem || !Sees(at)) return;
    // Matched by object and not by position, so a known item is updated in place and never listed
    // twice.
    auto known = std::find_if(items_.begin(), items_.end(),
                              [&](const SeenItem& i) { return i.object.get() == &controller.gameObject(); });
    if (known == items_.end()) {
      items_.push_back({});
      known = items_.end() - 1;
      known->object = kw::Handle<kw::SceneObject>(&controller.gameObject());
    }
    const PackageTableItem& record = *controller.tableItem;
    known->position = at;
    known->seenAt = now;
    known->itemId = record.id;
    known->fuel = record.type == ItemType::Burning;
    known->weapon = record.type == ItemType::Weapon;
    const auto* burning = dynamic_cast<const PackageBurningItem*>(&record);
    // Stays 0 for a record that is not a burning item, so the value means something only for fuel.
    known->burningSeconds = burning ? burning->burningTime : 0;
  });

  // Creatures: where each was last seen, and what it looked like doing.
  const auto see = [&](kw::SceneObject& object, SeenCreature::Kind kind, const std::string& state) {
    // An unseen creature returns before anything is written, so its old position, time and flags
    // stand. A bush last seen chasing is still remembered as chasing once it is in the dark.
    const kw::Vec2 at = PlaneOf(object);
    if (!Sees(at)) return;
    auto known = std::find_if(creatures_.begin(), creatures_.end(),
                              [&](const SeenCreature& c) { return c.object.get() == &object; });
    if (known == creatures_.end()) {
      creatures_.push_back({});
      known = creatures_.end() - 1;
      known->object = kw::Handle<kw::SceneObject>(&object);
      known->kind = kind;
    }
    known->position = at;
    known->seenAt = now;
    // Both flags are rewritten at each sighting. An entity without a state machine gives an empty
    // state, which sets neither.
    known->chasing = state == "Chase" || state == "Attack" || state == "Dash";
    known->resting = state == "Rest";
  };
  const auto stateOf = [](const GameEntity& entity) {
    return entity.fsmManager ? entity.fsmManager->currentState() : std::string();
  };
  world.ForEachObjectOfType<BushEnemy>(
      [&](BushEnemy& bush) { see(bush.gameObject(), SeenCreature::Kind::Bush, stateOf(bush)); });
  world.ForEachObjectOfType<HugeTerrorEnemy>(
      [&](HugeTerrorEnemy& terror) { see(terror.gameObject(), SeenCreature::Kind::HugeTerror, stateOf(terror)); });
  world.ForEachObjectOfType<LivingWoodEnemy>(
      [&](LivingWoodEnemy& wood) { see(wood.gameObject(), SeenCreature::Kind::LivingWood, stateOf(wood)); });
  // A creature whose place is seen without it has gone elsewhere (or died).
  std::erase_if(creatures_, [&](const SeenCreature& c) {
    // Creatures seen in this look carry seenAt equal to now and are passed over. Say a bush was
    // last seen at (10, 4) and now stands in the dark at (14, 4): once (10, 4) is lit again, it is
    // dropped. If (10, 4) is dark too, the memory stays.
    return c.seenAt < now && Sees(c.position) && (!c.object || !c.object->activeInHierarchy() ||
                                                  !Sees(PlaneOf(*c.object)));
  });

  world.ForEachObjectOfType<TravelerController>([&](TravelerController& traveler) {
    const kw::Vec2 at = PlaneOf(traveler.gameObject());
    if (Sees(at)) traveler_ = {at, now};
  });
  // Cleared each look, so it is true only while the tower is seen resting now. The tower's last
  // place is kept apart from it and survives.
  towerResting_ = false;
  world.ForEachObjectOfType<LightTowerController>([&](LightTowerController& tower) {
    const kw::Vec2 at = PlaneOf(tower.gameObject());
    if (!Sees(at)) return;
    tower_ = {at, now};
    towerResting_ = tower.isResting();
    // A rest within 3 units of a known stop counts as the same stop, so a long rest watched over
    // many frames adds one entry.
    if (towerResting_ && std::none_of(towerStops_.begin(), towerStops_.end(),
                                      [&](kw::Vec2 stop) { return glm::distance(stop, at) < 3; }))
      towerStops_.push_back(at);
  });
  world.ForEachObjectOfType<FruitTree>([&](FruitTree& tree) {
    const kw::Vec2 at = PlaneOf(tree.gameObject());
    // Trees are kept by place, not by object; the half unit stops the same tree from being added
    // at every look.
    if (Sees(at) && std::none_of(fruitTrees_.begin(), fruitTrees_.end(),
                                 [&](kw::Vec2 known) { return glm::distance(known, at) < 0.5f; }))
      fruitTrees_.push_back(at);
  });
  world.ForEachObjectOfType<SparkController>([&](SparkController& spark) {
    const kw::Vec2 at = PlaneOf(spark.gameObject());
    if (!Sees(at)) return;
    spark_ = {at, now};
    // Read only when the spark is seen, so the remembered count can lag behind the true one.
    sparkRemain_ = spark.remain;
  });
}
