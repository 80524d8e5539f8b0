#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Behaviour.h"
#include "game/Utilities/GameObjectPoolObject.h"

// Inactive copies of object templates, queued by type, handed out on request. The template
// of type T is the resource "Prefabs/" + T; the copies are children of the pool's object.
class GameObjectPool : public kw::Behaviour {
 public:
  static void Reflect(kw::TypeBuilder<GameObjectPool>& t) {
    t.Field("prefabTypes", &GameObjectPool::prefabTypes).Field("summonCount", &GameObjectPool::summonCount);
  }

  // Fills every listed type that has no queue yet with summonCount copies.
  void Start() override;

  // The copy returned longest ago (created on demand), still inactive; the caller positions
  // and activates it. nullptr, with an error logged, when the type's template is missing or
  // has no GameObjectPoolObject.
  GameObjectPoolObject* GetObject(const std::string& type);
  // Deactivates the object and queues it at the tail of the type's queue, unless it waits
  // there already.
  void ReturnObject(const std::string& type, GameObjectPoolObject* obj);

  // Types to pre-fill, in order.
  std::vector<std::string> prefabTypes;
  int summonCount = 5;
  std::unordered_map<std::string, std::deque<kw::Handle<GameObjectPoolObject>>> pool;

 protected:
  // Makes `num` copies of the type and queues them; stops at the first that fails.
  virtual void CreateObject(const std::string& type, int num);

 private:
  // Takes the head of the type's queue (making the queue if needed); nullptr when empty.
  GameObjectPoolObject* PopReady(const std::string& type);
};
