#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Bot/StrangerMap.h"

namespace kw {
class SceneObject;
class World;
}  // namespace kw

// What the stranger has seen of a thing, as it was when last seen.
struct SeenItem {
  kw::Handle<kw::SceneObject> object;
  kw::Vec2 position{0};
  double seenAt = 0;
  int itemId = 0;
  bool fuel = false;
  bool weapon = false;
  float burningSeconds = 0;
};

struct SeenCreature {
  enum class Kind { Bush, HugeTerror, LivingWood };
  kw::Handle<kw::SceneObject> object;
  Kind kind = Kind::Bush;
  kw::Vec2 position{0};
  double seenAt = 0;
  bool chasing = false;  // running at the flame (a bush) or dashing (the huge terror)
  bool resting = false;  // a bush slumped after its chase
};

struct SeenPlace {
  kw::Vec2 position{0};
  double seenAt = -1;
  bool seen() const { return seenAt >= 0; }
};

// The stranger's eyes and what they remember. A player of this game sees the screen: the
// night is dark but for the lights, and what stands out of the ground (the thicket, trees,
// stones) shows as a dim silhouette all over it. So does the stranger. Every look:
//
//  - The screen is the main camera's view as it is shown (its pose and aspect).
//  - The lights are the world's Light2D components that draw: enabled, on an active object,
//    with a radius above 0 (the filter of the renderer's light pass). A point is lit when it
//    lies within some light's radius. The flame's own light shrinks as the flame burns down,
//    so a weak flame sees less.
//  - Ground, seen all over the screen: each cell the first time it is on the screen is
//    remembered as open, or as blocked when a solid collider that stops the player holds it
//    (the thicket, water, a tree, a boulder: the silhouettes drawn there). Colliders of things
//    that move (creatures, the light tower, anything on a dynamic body) are not ground; such a
//    cell is looked at again later.
//  - Things, seen only where lit on the screen: items lying on the ground (which kind they
//    are, as their sprite tells), the traveler, the light tower (and whether it stands in its
//    resting pose), the spark (and the count on its label), the creatures (a bush standing up
//    to run at the flame or slumped in its rest; the huge terror charging or dashing). They
//    are found by their components but admitted only where seen, and remembered where they
//    were last seen; an item whose place is seen again without it is forgotten.
//  - Nothing else: not the map file, not the navigation mesh, not the state dump, not a
//    creature's blackboard or an item hidden in the dark.
class StrangerEyes {
 public:
  void Look(kw::World& world, StrangerMap& map, double now);

  // Lit and on the screen, as of the last look.
  bool Sees(kw::Vec2 p) const;

  std::vector<SeenItem>& items() { return items_; }
  const std::vector<SeenItem>& items() const { return items_; }
  const std::vector<SeenCreature>& creatures() const { return creatures_; }
  const SeenPlace& traveler() const { return traveler_; }
  const SeenPlace& tower() const { return tower_; }
  bool towerResting() const { return towerResting_; }
  // Where the tower has been seen resting: where it can be waited for.
  const std::vector<kw::Vec2>& towerStops() const { return towerStops_; }
  const SeenPlace& spark() const { return spark_; }
  // Fruit trees seen: their fruit grows again, so they are worth a look when fuel runs out.
  const std::vector<kw::Vec2>& fruitTrees() const { return fruitTrees_; }
  // Feedings still owed, as the spark's label last showed (10 before the first).
  float sparkRemain() const { return sparkRemain_; }

 private:
  struct Lit {
    kw::Vec2 centre{0};
    float radius = 0;
  };
  void LookAtGround(kw::World& world, StrangerMap& map);
  void LookAtThings(kw::World& world, double now);

  std::vector<Lit> lit_;
  kw::Vec2 screenMin_{0}, screenMax_{0};
  std::vector<SeenItem> items_;
  std::vector<SeenCreature> creatures_;
  SeenPlace traveler_, tower_, spark_;
  bool towerResting_ = false;
  std::vector<kw::Vec2> towerStops_;
  std::vector<kw::Vec2> fruitTrees_;
  float sparkRemain_ = 10;
};
