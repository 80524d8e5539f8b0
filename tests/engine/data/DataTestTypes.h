/*
 * Gives the data tests two component types, one with plain numbers and one with references to
 * objects, to a component and in a list, and the folder of their fixture files.
 */
#pragma once

// Small component types the data tests register; nothing here belongs to the game.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace kw::datatest {

// The two string literals are joined at compile time, so the macro must expand to a literal.
inline const std::string kFixtures = KW_FIXTURES_DIR "/data";

struct Health : Component {
  int hp = 10;
  int maxHp = 10;
  // Not listed in Reflect, so it can't be set from JSON or appear in written output.
  int awakeCalls = 0;
  void Awake() override { ++awakeCalls; }
  static void Reflect(TypeBuilder<Health>& t) { t.Field("hp", &Health::hp).Field("maxHp", &Health::maxHp); }
};

struct Link : Component {
  Handle<SceneObject> target;
  Handle<Health> health;
  std::vector<Handle<SceneObject>> group;
  static void Reflect(TypeBuilder<Link>& t) {
    t.Field("target", &Link::target).Field("health", &Link::health).Field("group", &Link::group);
  }
};

inline void RegisterTestTypes(ComponentRegistry& registry) {
  registry.Add<Health>("Health");
  registry.Add<Link>("Link");
}

}  // namespace kw::datatest
