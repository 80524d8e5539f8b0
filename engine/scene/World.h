#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentLists.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoad.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/System.h"
#include "engine/tween/TweenRunner.h"

namespace kw {

class ComponentRegistry;
class Prefs;

struct WorldConfig {
  const ComponentRegistry* registry = nullptr;     // required
  std::vector<std::filesystem::path> resourceRoots;  // searched in order
  std::uint64_t seed = 0;
  Prefs* prefs = nullptr;  // the preference store, owned by the caller; may be absent in tests
};

// One running game: its scenes and objects, clocks, timed routines, tweens, resources and
// engine systems. Frame() advances everything by one frame.
class World {
 public:
  explicit World(WorldConfig config);
  ~World();
  World(const World&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Resources& resources() { return resources_; }
  const ProjectSettings& settings() const { return settings_; }
  const ComponentRegistry& registry() const { return *registry_; }
  RoutineRunner& routines() { return routines_; }
  TweenRunner& tweens() { return tweens_; }
  Prefs* prefs() const { return prefs_; }

  // The world that game-wide services answer for (the game's event bus, its package): the one
  // whose frame or lifecycle step is running, else the newest world still alive; nullptr when
  // there is none. Code outside every world's steps (a tool, a test) may enter one with
  // LiveScope to make it the live one until the scope ends.
  static World* live();
  class LiveScope {
   public:
    explicit LiveScope(World& world);
    ~LiveScope();
    LiveScope(const LiveScope&) = delete;

   private:
    World* previous_;
  };

  // --- scenes ---
  // Replaces the current scene by the build list's scene: at once when called from outside
  // the world's steps, at the start of the next frame when called inside a frame or from a
  // lifecycle step (creation, enabling, disabling, destruction). False (with a logged error)
  // when there is no such scene, or when data failed while it was built or came to life (a
  // broken map, a table read on creation: Resources::ReportFailure); such a scene is in place
  // but incomplete.
  bool LoadScene(int buildIndex);
  std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
  Scene* activeScene() const { return active_.get(); }
  // Moves a root object (or the root of the given object) into the scene that survives changes.
  void DontDestroyOnLoad(SceneObject& object);
  std::size_t buildSceneCount() const { return settings_.buildScenes().size(); }

  // --- objects ---
  // A new empty, active object, alive at once; under `parent` or at the active scene's roots.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // A copy of a template; creation and enabling steps run inside the call. nullptr (with a
  // logged error naming the file, object and field) when the template is bad.
  SceneObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
  SceneObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);
  // Deferred to the end of the frame; every handle reads the object as gone at once.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);

  // Active objects only. `name` may be a path ("HUD/Package").
  SceneObject* Find(std::string_view name) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
  // Finding by type reads the world's list of the type (ComponentLists): the alive components
  // of active objects, enabled or not, in hierarchy order.
  template <class T>
  T* FindObjectOfType() const {
    ComponentLists::List& list = ListOf<T>();
    if (!lists_.InOrder(list)) {
      std::vector<T*> found;
      FindObjectsOfType(found);
      return found.empty() ? nullptr : found.front();
    }
    for (const ComponentLists::Entry& e : list.entries)
      if (ComponentLists::Current(e)) return static_cast<T*>(e.component);
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    FindObjectsOfType(out);
    return out;
  }
  // The same into `out` (cleared first), which keeps its capacity from one call to the next.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const {
    out.clear();
    ComponentLists::List& list = ListOf<T>();
    for (const ComponentLists::Entry& e : list.entries)
      if (ComponentLists::Current(e)) out.push_back(static_cast<T*>(e.component));
    if (!lists_.InOrder(list)) lists_.Sort(out);
  }
  // Visits what FindObjectsOfType would return, without a copy. `visit` may change anything:
  // a component that leaves before its turn is skipped, one that joins is not visited.
  template <class T, class F>
  void ForEachObjectOfType(F&& visit) const {
    ComponentLists::List& list = ListOf<T>();
    if (!lists_.InOrder(list)) {
      // Only inside another visit of the list, after it changed: a visit of a copy.
      std::vector<T*> found;
      FindObjectsOfType(found);
      for (T* t : found)
        if (ComponentLists::Listed(*t)) visit(*t);
      return;
    }
    const ComponentLists::Visit running(list);
    const std::size_t n = list.entries.size();
    for (std::size_t i = 0; i < n && i < list.entries.size(); ++i) {
      const ComponentLists::Entry e = list.entries[i];
      if (ComponentLists::Current(e)) visit(*static_cast<T*>(e.component));
    }
  }
  // Grows whenever what a walk of the active objects meets may have changed: an object added,
  // moved, reordered, activated, deactivated or destroyed, a component added, destroyed or
  // freed. Views kept of the hierarchy compare it to know when to look again.
  std::uint64_t structureVersion() const { return lists_.structure(); }
  // Every object of every scene (active or not) in hierarchy order; persistent scene last.
  void ForEachObject(const std::function<void(SceneObject&)>& visit) const;

  // --- frame ---
  // One frame of `realDeltaSeconds` real time (scaled by timeScale for game time).
  void Frame(double realDeltaSeconds);
  // The game time a frame of `realDeltaSeconds` adds: clamped to maximumDeltaTime, scaled.
  double GameTimeOf(double realDeltaSeconds) const {
    return std::clamp(realDeltaSeconds, 0.0, static_cast<double>(time_.maximumDeltaTime)) * time_.timeScale;
  }
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Runs `work` once, after everything of the current frame (its systems' end and the
  // destroys): the world as a dump after the last frame sees it. Outside a frame, after the next.
  void AfterFrame(std::function<void()> work) { afterFrame_.push_back(std::move(work)); }

  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    systems_.push_back(std::move(system));
    knownSystems_.clear();  // a type that had no system may have one now
    return ref;
  }
  // The first system that is a T, remembered per type.
  template <class T>
  T* GetSystem() const {
    const std::size_t slot = TypeSlot<T>();
    if (slot < knownSystems_.size() && knownSystems_[slot].known)
      return static_cast<T*>(knownSystems_[slot].system);
    T* found = nullptr;
    for (const auto& s : systems_)
      if ((found = dynamic_cast<T*>(s.get()))) break;
    if (!systemsGoing_) {
      if (slot >= knownSystems_.size()) knownSystems_.resize(slot + 1);
      knownSystems_[slot] = {found, true};
    }
    return found;
  }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;
  friend class Behaviour;
  friend class ComponentLists;

  template <class T>
  ComponentLists::List& ListOf() const {
    static_assert(std::is_base_of_v<Component, T>, "finding by type finds components");
    return lists_.Read(TypeSlot<T>(), &ComponentKind::IsA<T>);
  }

  // Lifecycle plumbing used by SceneObject and Component.
  static void MarkAlive(SceneObject& root, bool parentActive);
  void BringToLife(SceneObject& root);
  void PropagateActive(SceneObject& object, bool parentActive);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void AwakeComponent(Component& c);
  SceneObject& Attach(std::unique_ptr<SceneObject> object, Transform* parent);
  void AttachRoot(std::unique_ptr<SceneObject> object, Scene& scene);
  std::unique_ptr<SceneObject> DetachObject(SceneObject& object);

  template <class F>
  void RunStep(Component& c, const char* step, F&& f);
  void Unlist(Component& c);
  void Deactivate(SceneObject& top);
  void TearDown(Scene& scene);
  bool HasBuildScene(int buildIndex) const;

  template <class F>
  SceneObject* FindActive(F&& match) const;
  void FlushStarts();
  void FlushDestroys();
  enum Pass : std::size_t { kFixedUpdatePass, kUpdatePass, kLateUpdatePass };
  void RunPass(Pass pass, void (Behaviour::*step)(), const char* stepName);
  void CompactPasses();
  void AdvanceSceneLoad();
  bool ReplaceScene(int buildIndex, std::vector<std::unique_ptr<SceneObject>> roots);
  std::optional<std::vector<std::unique_ptr<SceneObject>>> BuildScene(int buildIndex);
  void UnloadScene(Scene& scene);
  void MarkDestroyed(SceneObject& object);

  const ComponentRegistry* registry_;
  Prefs* prefs_;
  Resources resources_;
  ProjectSettings settings_;
  Time time_;
  Random random_;
  RoutineRunner routines_;
  TweenRunner tweens_;
  std::vector<std::unique_ptr<System>> systems_;
  struct KnownSystem {
    System* system = nullptr;
    bool known = false;
  };
  mutable std::vector<KnownSystem> knownSystems_;  // by type slot
  bool systemsGoing_ = false;

  // Before the scenes, so it outlives every component.
  mutable ComponentLists lists_{*this};

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;

  // Per pass, the started or starting behaviours that get it (those whose class overrides the
  // step), in the order they were enabled; null where one left.
  struct PassList {
    std::vector<Behaviour*> behaviours;
    bool holes = false;
  };
  PassList passes_[Behaviour::kPasses];
  int stepDepth_ = 0;  // lifecycle steps running now
  int iterating_ = 0;
  std::vector<Handle<Behaviour>> pendingStarts_;
  std::vector<SceneObject*> pendingObjectDestroys_;
  std::vector<Component*> pendingComponentDestroys_;

  std::shared_ptr<SceneLoad> pendingLoad_;
  std::optional<std::vector<std::unique_ptr<SceneObject>>> pendingLoadRoots_;
  int deferredLoad_ = -1;
  bool inFrame_ = false;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  std::vector<std::function<void()>> afterFrame_;
};

}  // namespace kw
