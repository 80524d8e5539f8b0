#include "game/Utilities/GameObjectPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

void GameObjectPool::Start() {
  for (const std::string& type : prefabTypes) {
    if (pool.contains(type)) continue;
    pool[type];
    CreateObject(type, summonCount);
  }
}

GameObjectPoolObject* GameObjectPool::GetObject(const std::string& type) {
  GameObjectPoolObject* obj = PopReady(type);
  if (!obj) {
    CreateObject(type, 1);
    obj = PopReady(type);
  }
  return obj;
}

GameObjectPoolObject* GameObjectPool::PopReady(const std::string& type) {
  auto& queue = pool[type];
  while (!queue.empty()) {
    // A queued copy destroyed from outside reads as gone; it is dropped.
    kw::Handle<GameObjectPoolObject> head = queue.front();
    queue.pop_front();
    if (head) return head.get();
  }
  return nullptr;
}

void GameObjectPool::ReturnObject(const std::string& type, GameObjectPoolObject* obj) {
  if (!obj) return;
  obj->gameObject().SetActive(false);
  // An object that sends itself back when it is disabled (a tree) is already queued by then.
  auto& queue = pool[type];
  if (std::any_of(queue.begin(), queue.end(), [obj](const auto& queued) { return queued.Refers(obj); }))
    return;
  queue.push_back(kw::Handle<GameObjectPoolObject>(obj));
}

void GameObjectPool::CreateObject(const std::string& type, int num) {
  for (int i = 0; i < num; ++i) {
    auto tmpl = world().resources().LoadTemplate("Prefabs/" + type);
    if (!tmpl) return;  // the loader has logged the missing template
    kw::SceneObject* copy = world().Instantiate(*tmpl, &transform());
    if (!copy) return;  // the world has logged what is wrong with the template
    auto* marker = copy->GetComponent<GameObjectPoolObject>();
    if (!marker) {
      kw::Log::Error("GameObjectPool: template \"" + tmpl->path() + "\" (" + tmpl->file() + ") of type \"" +
                     type + "\" has no GameObjectPoolObject");
      world().Destroy(*copy);
      return;
    }
    marker->pool = kw::Handle<GameObjectPool>(this);
    marker->type = type;
    copy->SetActive(false);
    ReturnObject(type, marker);
  }
}
