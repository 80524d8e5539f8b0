#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"

class GameObjectPool;

// The pool marker every pooled scene object carries: which pool made it, under which type.
class GameObjectPoolObject : public kw::Behaviour {
 public:
  // Sends this object back to its pool; when the pool is gone, only deactivates it.
  void ReturnObject();

  kw::Handle<GameObjectPool> pool;
  std::string type;
};
