#pragma once

#include "engine/core/Handle.h"
#include "engine/scene/World.h"

// The one behaviour of a kind in the running scene, reached through T::instance().
//
//   class EnemyManager : public kw::Behaviour, public SceneSingleton<EnemyManager> {
//     void Awake() override {
//       if (!RegisterInstance(this)) return;  // a second manager has removed itself
//       ...
//     }
//   };
template <class T>
class SceneSingleton {
 public:
  // The registered one; nullptr once it is gone (its scene was replaced, it was destroyed).
  static T* instance() { return instance_.get(); }

 protected:
  // On creation: becomes the instance, unless another one still is; then this behaviour
  // removes itself from its scene object and the caller must do nothing more.
  static bool RegisterInstance(T* self) {
    if (instance_ && instance_.get() != self) {
      self->world().Destroy(*self);
      return false;
    }
    instance_ = kw::Handle<T>(self);
    return true;
  }

 private:
  static inline kw::Handle<T> instance_;
};
