#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/System.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldService.h"

// The one behaviour of a kind in the running scene, reached through T::instance().
//
//   class EnemyManager : public kw::Behaviour, public SceneSingleton<EnemyManager> {
//     void Awake() override {
//       if (!RegisterInstance(this)) return;  // a second manager has removed itself
//       ...
//     }
//   };
//
// The registration is kept by the world the behaviour lives in, so every world has its own.
template <class T>
class SceneSingleton {
 public:
  // The live world's registered one; nullptr once it is gone (its scene was replaced, it was
  // destroyed) or while no world is alive.
  static T* instance() {
    kw::World* live = kw::World::live();
    return live ? Registered(*live).get() : nullptr;
  }

 protected:
  // On creation: becomes the instance, unless another one still is; then this behaviour
  // removes itself from its scene object and the caller must do nothing more.
  static bool RegisterInstance(T* self) {
    kw::Handle<T>& registered = Registered(self->world());
    if (registered && registered.get() != self) {
      self->world().Destroy(*self);
      return false;
    }
    registered = kw::Handle<T>(self);
    return true;
  }

 private:
  struct Registration : kw::System {
    kw::Handle<T> instance;
  };
  static kw::Handle<T>& Registered(kw::World& world) { return kw::ServiceOf<Registration>(world).instance; }
};
