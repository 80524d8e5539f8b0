/*
 * Runs one world: brings objects to life, switches them on and off, destroys them, swaps scenes
 * and steps every frame. Frame() fixes the order: scene loads, systems, starts, physics steps,
 * updates, routines, tweens, late updates, drawing and last the destroys. Component steps other
 * than the per-frame ones go through RunStep, which makes this world the live one, holds back
 * scene loads and logs what the step throws. Destroying has two halves: marking happens at once,
 * while the disabling and destruction steps and the freeing wait for FlushDestroys. Since a step
 * may change the hierarchy under a running loop, many loops here use handles, indexes or
 * emptied-out queues in place of plain iterators.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataError.h"
#include "engine/data/ObjectBuilder.h"

namespace kw {

namespace {

// The world whose steps run now, and every world alive, oldest first (see World::live).
thread_local World* tRunning = nullptr;
// The constructor appends and the destructor erases, so back() is the newest world of this thread.
thread_local std::vector<World*> tAlive;

// Objects a teardown goes over again when its own steps keep making new ones.
constexpr int kTeardownRounds = 16;

// Parents come before their children. The child count is read again at each turn, so children that
// `visit` appends are reached in the same walk; FlushDestroys counts on that for objects made
// during a teardown.
void VisitTree(SceneObject& o, const std::function<void(SceneObject&)>& visit) {
  visit(o);
  Transform& t = o.transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) VisitTree(t.GetChild(i)->gameObject(), visit);
}

ProjectSettings LoadSettings(Resources& resources) {
  // A world without a settings file (a test, a tool) runs on the defaults.
  if (!resources.FindFile("Settings/Project", ".json")) return ProjectSettings();
  // A file that is there but can't be read, or holds bad data, leads to the defaults too, so a
  // world can always be constructed.
  auto json = resources.LoadJson("Settings/Project");
  if (!json) return ProjectSettings();
  try {
    return ProjectSettings::FromJson(*json, "Settings/Project.json");
  } catch (const DataError& e) {
    Log::Error(e.what());
    return ProjectSettings();
  }
}

}  // namespace

World* World::live() { return tRunning ? tRunning : tAlive.empty() ? nullptr : tAlive.back(); }

// Scopes nest: each remembers the world that was running before it and puts it back, so a step of
// one world may run inside a step of another.
World::LiveScope::LiveScope(World& world) : previous_(std::exchange(tRunning, &world)) {}
World::LiveScope::~LiveScope() { tRunning = previous_; }

// A lifecycle step must not take the frame down with it. While one runs, scene loads wait.
template <class F>
void World::RunStep(Component& c, const char* step, F&& f) {
  const LiveScope live(*this);
  // LoadScene reads this depth to know that it was called from a step. The catch lies between the
  // two changes of the count, so a step that throws a std::exception still gives its depth back.
  ++stepDepth_;
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string(step) + " of " + c.gameObject().transform().PathFromRoot() + " failed: " + e.what());
  }
  --stepDepth_;
}

// Members are built in the order the header declares them: resources_ has to stand before
// settings_, because LoadSettings reads through it. The kept scene has build index -1, as it is on
// no build list.
World::World(WorldConfig config)
    : registry_(config.registry),
      prefs_(config.prefs),
      resources_(std::move(config.resourceRoots)),
      settings_(LoadSettings(resources_)),
      random_(config.seed),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  tAlive.push_back(this);
}

World::~World() {
  // Take everything down in order while the world is still whole, then the systems, which
  // no object needs any more.
  // Objects made while the kept scene goes land in the active one: a second pass takes them.
  for (int pass = 0; pass < 2; ++pass) {
    if (active_) TearDown(*active_);
    TearDown(*persistent_);
  }
  // The remembered lookups go before the systems they point to. With systemsGoing_ set, a
  // GetSystem call made while the systems are destroyed still searches but remembers nothing.
  knownSystems_.clear();
  systemsGoing_ = true;
  systems_.clear();
  std::erase(tAlive, this);
}

// ---------------------------------------------------------------- objects

SceneObject& World::CreateObject(std::string name, Transform* parent) {
  // Attached first, then brought to life: BringToLife reads the parent's active state, and the
  // creation steps find the object already in its place.
  SceneObject& object = Attach(std::make_unique<SceneObject>(*this, std::move(name)), parent);
  BringToLife(object);
  return object;
}

SceneObject* World::Instantiate(const Template& tmpl, Transform* parent) {
  std::unique_ptr<SceneObject> root;
  try {
    // The tree is built before it is attached, so a template with bad data leaves nothing half
    // made in a scene.
    root = ObjectBuilder(*this).BuildTemplate(tmpl);
  } catch (const DataError& e) {
    Log::Error(e.what());
    return nullptr;
  }
  SceneObject& object = Attach(std::move(root), parent);
  BringToLife(object);
  return &object;
}

SceneObject* World::Instantiate(std::string_view templatePath, Transform* parent) {
  auto tmpl = resources_.LoadTemplate(templatePath);
  return tmpl ? Instantiate(*tmpl, parent) : nullptr;
}

// Hands ownership to the parent or to the active scene. With neither a parent nor a scene loaded
// yet, an empty scene is made to hold the object.
SceneObject& World::Attach(std::unique_ptr<SceneObject> object, Transform* parent) {
  SceneObject& ref = *object;
  if (parent) {
    parent->AddChild(std::move(object));
  } else {
    if (!active_) active_ = std::make_unique<Scene>("Untitled", -1);
    AttachRoot(std::move(object), *active_);
  }
  return ref;
}

// A root has a scene and no parent. DetachObject tells from these two fields which list owns the
// object, so they must change together with the list.
void World::AttachRoot(std::unique_ptr<SceneObject> object, Scene& scene) {
  object->scene_ = &scene;
  object->transform_.parent_ = nullptr;
  scene.roots_.push_back(std::move(object));
  lists_.HierarchyChanged();
}

// Gives up ownership without freeing: the caller either attaches the object elsewhere or lets it
// go. The order of the remaining siblings is kept. Returns nullptr, with nothing changed, when no
// list holds the object.
std::unique_ptr<SceneObject> World::DetachObject(SceneObject& object) {
  auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) -> std::unique_ptr<SceneObject> {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == list.end()) return nullptr;
    auto self = std::move(*it);
    list.erase(it);
    return self;
  };
  std::unique_ptr<SceneObject> self;
  if (Transform* parent = object.transform_.parent_) {
    self = take(parent->children_);
  } else if (object.scene_) {
    self = take(object.scene_->roots_);
  }
  if (self) {
    object.transform_.parent_ = nullptr;
    object.scene_ = nullptr;
    lists_.HierarchyChanged();
  }
  return self;
}

void World::DontDestroyOnLoad(SceneObject& object) {
  // A scene owns whole trees through their roots, so the entire tree moves: asking for the Cell of
  // "HUD/Package/Cell" keeps HUD and all below it.
  SceneObject& root = object.transform().root().gameObject();
  if (root.scene_ == persistent_.get()) return;
  root.persistent_ = true;
  if (auto self = DetachObject(root)) AttachRoot(std::move(self), *persistent_);
}

// ---------------------------------------------------------------- lifecycle

// Every object of the tree learns it is alive and whether it is active.
void World::MarkAlive(SceneObject& o, bool parentActive) {
  // Only flags and type lists change here; no creation or enabling step runs. An object whose own
  // switch is on still reads as inactive under an inactive parent.
  o.live_ = true;
  o.activeInHierarchy_ = parentActive && o.activeSelf_;
  for (auto& c : o.components_) o.world_->lists_.Update(*c);
  for (auto& child : o.transform_.children_) MarkAlive(*child, o.activeInHierarchy_);
}

void World::BringToLife(SceneObject& root) {
  // First every object learns it is alive and whether it is active, then each component
  // gets its creation step and, when active, its enabling step, in hierarchy order.
  const SceneObject* parent = root.parentObject();
  MarkAlive(root, parent ? parent->activeInHierarchy_ : true);

  // Handles, because a step of one object may destroy another that is still waiting for its turn;
  // its handle then reads as gone and it is skipped.
  std::vector<Handle<SceneObject>> order;
  VisitTree(root, [&](SceneObject& o) { order.emplace_back(o); });
  for (const auto& handle : order) {
    SceneObject* o = handle.get();
    if (!o) continue;
    // Components added during these steps get theirs inside AddComponent.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!c.IsAlive()) continue;
      AwakeComponent(c);
      // Everything is checked again after the creation step, which may have destroyed or disabled
      // the component, switched the object off, or already got the component enabled.
      if (o->activeInHierarchy_ && c.enabled_ && c.IsAlive() && !c.running_) EnableComponent(c);
    }
  }
}

void World::AwakeComponent(Component& c) {
  if (c.awoken_) return;
  // Set before the step, so a nested call can't run it twice. The flag also decides whether
  // FlushDestroys owes the component an OnDestroy, even when Awake threw.
  c.awoken_ = true;
  RunStep(c, "Awake", [&] { c.Awake(); });
}

void World::EnableComponent(Component& c) {
  if (c.running_ || !c.IsAlive()) return;
  // Set before OnEnable runs, so a step that comes back here for the same component returns at
  // once.
  c.running_ = true;
  if (c.Is<Behaviour>()) {
    auto* b = static_cast<Behaviour*>(&c);
    // The order must match the Pass enum, since `pass` indexes both this table and passes_.
    constexpr BehaviourStep kStepOf[] = {BehaviourStep::FixedUpdate, BehaviourStep::Update,
                                         BehaviourStep::LateUpdate};
    for (std::size_t pass = 0; pass < Behaviour::kPasses; ++pass) {
      if (!b->HasOwn(kStepOf[pass])) continue;
      std::vector<Behaviour*>& list = passes_[pass].behaviours;
      // The behaviour remembers its slot, so Unlist finds it without a search: with three entries
      // in the list it gets index 3. Classes that don't override the step are never listed for it.
      b->passIndex_[pass] = list.size();
      list.push_back(b);
    }
    // Start runs once in a behaviour's life. The queued flag keeps one that is switched off and on
    // again before its Start from standing in the queue twice.
    if (!b->started_ && !b->startQueued_) {
      b->startQueued_ = true;
      pendingStarts_.emplace_back(b);
    }
  }
  RunStep(c, "OnEnable", [&] { c.OnEnable(); });
}

// Out of the list of behaviours that get frame steps.
void World::Unlist(Component& c) {
  if (!c.Is<Behaviour>()) return;
  auto* b = static_cast<Behaviour*>(&c);
  for (std::size_t pass = 0; pass < Behaviour::kPasses; ++pass) {
    std::size_t& index = b->passIndex_[pass];
    if (index == Behaviour::kNotInPass) continue;
    // The slot is emptied, not erased: a pass may be going through the list right now, and the
    // other behaviours' remembered indexes must stay right. CompactPasses closes the hole later.
    passes_[pass].behaviours[index] = nullptr;
    passes_[pass].holes = true;
    index = Behaviour::kNotInPass;
  }
}

void World::DisableComponent(Component& c) {
  if (!c.running_) return;
  c.running_ = false;
  // Out of the passes before OnDisable, so no further frame step reaches the component, whatever
  // its disabling step does.
  Unlist(c);
  RunStep(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::PropagateActive(SceneObject& object, bool parentActive) {
  const bool now = parentActive && object.activeSelf_;
  // When the state doesn't change, nothing below it does either, so the walk stops. Switching on a
  // child of an inactive parent ends here.
  if (now == object.activeInHierarchy_ || object.destroyed()) return;
  if (!now) return Deactivate(object);
  lists_.StructureChanged();
  object.activeInHierarchy_ = true;
  for (auto& c : object.components_) lists_.Update(*c);
  const Handle<SceneObject> self(object);
  for (std::size_t i = 0; i < object.components_.size() && self; ++i) {
    Component& c = *object.components_[i];
    if (!c.IsAlive()) continue;
    // An object can be activated before BringToLife has reached it. The creation step must still
    // precede the enabling one, and AwakeComponent ignores a repeat.
    AwakeComponent(c);
    if (c.enabled_ && object.activeInHierarchy_) EnableComponent(c);
  }
  if (!self) return;
  // A step above may have flipped the object back; children follow what it is now.
  for (std::size_t i = 0; i < object.transform_.children_.size(); ++i)
    PropagateActive(*object.transform_.children_[i], object.activeInHierarchy_);
}

void World::Deactivate(SceneObject& top) {
  // The whole tree reads as inactive before the first disabling step, so nothing in it hears
  // what that step sets off (a body taking its child trigger areas along).
  lists_.StructureChanged();
  std::vector<Handle<SceneObject>> going;
  const std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
    if (!o.activeInHierarchy_ || o.destroyed()) return;
    o.activeInHierarchy_ = false;
    for (auto& c : o.components_) lists_.Update(*c);
    going.emplace_back(o);
    for (auto& child : o.transform_.children_) mark(*child);
  };
  mark(top);
  // Parents first; a step may switch an object back on, which then keeps its components.
  for (const auto& handle : going) {
    SceneObject* o = handle.get();
    for (std::size_t i = 0; o && i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.IsAlive() && !o->activeInHierarchy_) DisableComponent(c);
      // The step just run may have destroyed the object; the handle is read again before the loop
      // touches its components.
      o = handle.get();
    }
    if (o && !o->activeInHierarchy_) routines_.StopOwnedBy(o);
  }
}

// ---------------------------------------------------------------- destruction

void World::Destroy(SceneObject& object) {
  if (object.destroyed()) return;
  // Marking covers the whole subtree at once, but only the top is queued. A child destroyed after
  // its parent already reads as destroyed and isn't queued again.
  MarkDestroyed(object);
  pendingObjectDestroys_.push_back(&object);
}

// Takes the tree out of play without running a step: routines stop, handles read as gone, type
// lists and passes let go. running_ and awoken_ stay as they were, since FlushDestroys reads them
// to see which OnDisable and OnDestroy calls are still owed.
void World::MarkDestroyed(SceneObject& object) {
  lists_.StructureChanged();
  routines_.StopOwnedBy(&object);
  for (auto& c : object.components_) {
    if (!c->IsAlive()) continue;
    if (c->Is<Behaviour>()) routines_.StopStartedBy(static_cast<Behaviour*>(c.get()));
    c->MarkGone();
    lists_.Update(*c);
    Unlist(*c);
  }
  object.MarkGone();
  for (auto& child : object.transform_.children_)
    if (!child->destroyed()) MarkDestroyed(*child);
}

void World::Destroy(Component& component) {
  // Keeps a component from being queued twice; the queue holds plain pointers, and the flush frees
  // what they point to.
  if (!component.IsAlive()) return;
  lists_.StructureChanged();
  if (component.Is<Behaviour>()) routines_.StopStartedBy(static_cast<Behaviour*>(&component));
  Unlist(component);
  component.MarkGone();
  lists_.Update(component);
  pendingComponentDestroys_.push_back(&component);
}

void World::FlushDestroys() {
  // Steps run below may destroy more. Each round moves the queues out first, so new entries land
  // in empty ones and are taken by the next round.
  while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
    auto components = std::move(pendingComponentDestroys_);
    pendingComponentDestroys_.clear();
    // Components come before objects, because the owner is read here and the second half of the
    // round may free it.
    for (Component* c : components) {
      SceneObject& owner = c->gameObject();
      if (owner.destroyed()) continue;  // goes with its object below
      if (c->running_) {
        c->running_ = false;
        RunStep(*c, "OnDisable", [&] { c->OnDisable(); });
      }
      if (c->awoken_) RunStep(*c, "OnDestroy", [&] { c->OnDestroy(); });
      // This frees the component, so `c` must not be used after it.
      std::erase_if(owner.components_, [&](const auto& p) { return p.get() == c; });
    }

    auto objects = std::move(pendingObjectDestroys_);
    pendingObjectDestroys_.clear();
    for (SceneObject* o : objects) {
      // Only the top of a destroyed subtree is freed here; the rest goes with it.
      bool underDestroyed = false;
      // Destroying a child and then its parent in one frame queues both. The child is skipped
      // here, and its steps and its freeing come with the parent.
      for (SceneObject* p = o->parentObject(); p; p = p->parentObject())
        if (std::find(objects.begin(), objects.end(), p) != objects.end()) underDestroyed = true;
      if (underDestroyed) continue;
      // Objects made under the tree by its own steps go with it: the rounds run until a
      // round finds nothing new.
      for (bool any = true; any;) {
        any = false;
        // The whole tree is disabled before any of it is destroyed, so an OnDestroy step finds no
        // component of the tree still running. Each flag is cleared before its step: for a single
        // enabled component the first round runs both steps, the second finds both flags clear and
        // ends the loop.
        VisitTree(*o, [&](SceneObject& each) {
          if (!each.destroyed()) MarkDestroyed(each);
          for (std::size_t i = 0; i < each.components_.size(); ++i) {
            Component& c = *each.components_[i];
            Unlist(c);
            if (!c.running_) continue;
            c.running_ = false;
            any = true;
            RunStep(c, "OnDisable", [&] { c.OnDisable(); });
          }
        });
        VisitTree(*o, [&](SceneObject& each) {
          for (std::size_t i = 0; i < each.components_.size(); ++i) {
            Component& c = *each.components_[i];
            if (!c.awoken_) continue;
            c.awoken_ = false;
            any = true;
            RunStep(c, "OnDestroy", [&] { c.OnDestroy(); });
          }
        });
      }
      // Once more, for routines that the steps above started on the dying objects.
      VisitTree(*o, [&](SceneObject& each) { routines_.StopOwnedBy(&each); });
      // Taken out of its owner's list first, so the list no longer shows the object while it is
      // being freed.
      auto self = DetachObject(*o);
      self.reset();
    }
  }
  CompactPasses();
}

// ---------------------------------------------------------------- finding

namespace {

// The first active object of the tree, in hierarchy order, that `match` takes.
template <class F>
SceneObject* FindInTree(SceneObject& o, F& match) {
  // An inactive object ends the search of its branch, as nothing below it can be active.
  if (!o.activeInHierarchy() || o.destroyed()) return nullptr;
  if (match(o)) return &o;
  for (std::size_t i = 0; i < o.transform().childCount(); ++i)
    if (SceneObject* found = FindInTree(o.transform().GetChild(i)->gameObject(), match)) return found;
  return nullptr;
}

}  // namespace

template <class F>
SceneObject* World::FindActive(F&& match) const {
  // The active scene is searched first, so its objects win over kept ones that match as well.
  for (const Scene* scene : {active_.get(), persistent_.get()}) {
    if (!scene) continue;
    for (const auto& root : scene->roots_)
      if (SceneObject* found = FindInTree(*root, match)) return found;
  }
  return nullptr;
}

void World::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
  for (const Scene* scene : {active_.get(), persistent_.get()}) {
    if (!scene) continue;
    for (const auto& root : scene->roots_) VisitTree(*root, visit);
  }
}

SceneObject* World::Find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    // A leading '/' is only cut off; any path is matched from the roots. "/HUD/Package/Cell" gives
    // first "HUD" and rest "Package/Cell"; "/HUD" gives an empty rest, and the root itself is the
    // answer. front() is valid here because the name holds at least one '/'.
    const bool absolute = name.front() == '/';
    std::string_view path = absolute ? name.substr(1) : name;
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
      if (!scene) continue;
      for (const auto& root : scene->roots_) {
        if (root->name() != first || !root->activeInHierarchy_ || root->destroyed()) continue;
        if (rest.empty()) return root.get();
        Transform* t = root->transform().Find(rest);
        // Transform::Find sees inactive children as well, so its result is checked. When it
        // doesn't fit, the search goes on with the next root of the same name.
        if (t && t->gameObject().activeInHierarchy() && !t->gameObject().destroyed()) return &t->gameObject();
      }
    }
    return nullptr;
  }
  return FindActive([&](const SceneObject& o) { return o.name() == name; });
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  return FindActive([&](const SceneObject& o) { return o.tag() == tag; });
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  // Refusing every object turns the search into a walk over all active ones, which yields them in
  // hierarchy order.
  FindActive([&](SceneObject& o) {
    if (o.tag() == tag) out.push_back(&o);
    return false;
  });
  return out;
}

// ---------------------------------------------------------------- scenes

bool World::HasBuildScene(int buildIndex) const {
  // With three scenes listed, 0 to 2 pass. BuildScene and ReplaceScene index the list with the
  // number, so it has to go through here first.
  if (buildIndex >= 0 && static_cast<std::size_t>(buildIndex) < buildSceneCount()) return true;
  Log::Error("no scene with build index " + std::to_string(buildIndex) + " (the build list has " +
             std::to_string(buildSceneCount()) + ")");
  return false;
}

std::optional<std::vector<std::unique_ptr<SceneObject>>> World::BuildScene(int buildIndex) {
  // nullopt means failure; an empty vector is a valid scene without objects. Nothing is attached
  // yet, so after a failure the current scene stays as it is.
  if (!HasBuildScene(buildIndex)) return std::nullopt;
  const std::string& path = settings_.buildScenes()[static_cast<std::size_t>(buildIndex)];
  auto json = resources_.LoadJson(path);
  if (!json) return std::nullopt;
  try {
    return ObjectBuilder(*this).BuildScene(*json, path + ".json");
  } catch (const DataError& e) {
    resources_.ReportFailure(e);
    return std::nullopt;
  }
}

// Takes roots that are already built, so the old scene goes only once its successor exists. The
// old one gets all its destruction steps before the first creation step of the new one.
bool World::ReplaceScene(int buildIndex, std::vector<std::unique_ptr<SceneObject>> roots) {
  if (active_) TearDown(*active_);
  const std::string& path = settings_.buildScenes()[static_cast<std::size_t>(buildIndex)];
  // "Levels/Harbour" gives the name "Harbour". For a path without '/', find_last_of returns npos,
  // and npos + 1 wraps to 0, which keeps the whole path.
  active_ = std::make_unique<Scene>(path.substr(path.find_last_of('/') + 1), buildIndex);
  std::vector<SceneObject*> order;
  for (auto& root : roots) {
    order.push_back(root.get());
    AttachRoot(std::move(root), *active_);
  }
  // Mark every root alive first so creation steps can see the whole scene.
  for (SceneObject* root : order) MarkAlive(*root, true);
  // Steps of one root may destroy a later one, whose handle then reads as gone.
  std::vector<Handle<SceneObject>> handles(order.begin(), order.end());
  for (const auto& root : handles)
    if (root) BringToLife(*root);
  return true;
}

void World::UnloadScene(Scene& scene) {
  // Only marks and queues. The roots stay in the list until FlushDestroys, so the loop isn't
  // disturbed.
  for (auto& root : scene.roots_) Destroy(*root);
}

void World::TearDown(Scene& scene) {
  // Objects that the teardown's own steps make at the scene's roots belong to it and go
  // with it; a scene whose steps never stop making them is cut off after a few rounds.
  for (int round = 0; !scene.roots_.empty(); ++round) {
    // Rounds 0 to 15 take the scene down with all its steps. Whatever is left at round 16 is
    // marked and freed directly, without passing through FlushDestroys, since its steps would only
    // make more objects.
    if (round == kTeardownRounds) {
      Log::Error("scene " + scene.name() + ": its objects kept making new ones while it was taken down");
      for (auto& root : scene.roots_) MarkDestroyed(*root);
      scene.roots_.clear();
      lists_.HierarchyChanged();
      break;
    }
    UnloadScene(scene);
    FlushDestroys();
  }
  CompactPasses();
}

bool World::LoadScene(int buildIndex) {
  // Replacing the scene now could free the very component that is calling. The index is kept for
  // the start of the next frame, and a later call before then overrides it. True means here that
  // the scene exists, not that it has loaded.
  if (inFrame_ || stepDepth_ > 0) {
    if (!HasBuildScene(buildIndex)) return false;
    deferredLoad_ = buildIndex;
    return true;
  }
  // Data that fails while the scene is built or comes to life (a map its loader builds, a
  // table read on creation) makes a scene that failed to load.
  const std::size_t failures = resources_.failureCount();
  auto roots = BuildScene(buildIndex);
  if (!roots) return false;
  return ReplaceScene(buildIndex, std::move(*roots)) && resources_.failureCount() == failures;
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(int buildIndex) {
  auto load = std::make_shared<SceneLoad>();
  load->buildIndex = buildIndex;
  if (!HasBuildScene(buildIndex)) {
    load->failed = true;
    load->isDone = true;
    return load;
  }
  // A newer request takes the place of a waiting one, and roots already built for that one are
  // dropped.
  pendingLoad_ = load;
  pendingLoadRoots_.reset();
  return load;
}

void World::AdvanceSceneLoad() {
  if (deferredLoad_ >= 0) {
    // Cleared before the load, so a LoadScene call from the new scene's own steps is kept for the
    // next frame and not wiped out.
    const int index = std::exchange(deferredLoad_, -1);
    if (auto roots = BuildScene(index)) ReplaceScene(index, std::move(*roots));
  }
  if (!pendingLoad_) return;
  if (!pendingLoadRoots_) {
    // An async load takes at least two frames: the first builds the roots and sets progress to
    // 0.9, a later one swaps the scene in as soon as allowSceneActivation is set.
    pendingLoadRoots_ = BuildScene(pendingLoad_->buildIndex);
    if (!pendingLoadRoots_) {
      pendingLoad_->failed = true;
      pendingLoad_->isDone = true;
      pendingLoad_.reset();
      return;
    }
    pendingLoad_->progress = 0.9f;
    return;  // built in this frame; replacing waits for a later one
  }
  if (!pendingLoad_->allowSceneActivation) return;
  // Moved out before the replacement, because steps run during it may call LoadSceneAsync and fill
  // pendingLoad_ again.
  auto load = std::move(pendingLoad_);
  auto roots = std::move(*pendingLoadRoots_);
  pendingLoadRoots_.reset();
  ReplaceScene(load->buildIndex, std::move(roots));
  load->progress = 1;
  load->isDone = true;
}

// ---------------------------------------------------------------- frame

void World::FlushStarts() {
  // A Start may create or enable further behaviours. The loop goes on until none is queued, so
  // they too get their Start before the pass that follows.
  while (!pendingStarts_.empty()) {
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (const auto& handle : batch) {
      Behaviour* b = handle.get();
      if (!b) continue;
      b->startQueued_ = false;
      // One that was switched off while it waited loses its place; with startQueued_ cleared
      // above, EnableComponent can queue it again.
      if (b->started_ || !b->running_) continue;  // re-queued when next enabled
      b->started_ = true;
      RunStep(*b, "Start", [&] { b->Start(); });
    }
  }
}

void World::RunPass(Pass pass, void (Behaviour::*step)(), const char* stepName) {
  // While this is above zero CompactPasses does nothing, so the slots stay where they are under
  // the loop below.
  ++iterating_;
  const std::vector<Behaviour*>& list = passes_[pass].behaviours;
  // The length is fixed at the start: behaviours enabled during the pass wait for the next one.
  // The list is indexed anew each time, as such an addition may move its storage.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (!b || !b->started_) continue;
    // RunStep isn't needed here: Frame has already made the world the live one, and inFrame_ holds
    // back scene loads.
    try {
      (b->*step)();
    } catch (const std::exception& e) {
      Log::Error(std::string(stepName) + " of " + b->transform().PathFromRoot() + " failed: " + e.what());
    }
  }
  --iterating_;
  CompactPasses();
}

void World::CompactPasses() {
  if (iterating_ > 0) return;
  for (std::size_t pass = 0; pass < Behaviour::kPasses; ++pass) {
    PassList& list = passes_[pass];
    if (!list.holes) continue;
    // Closes the gaps and keeps the order: A, null, B becomes A, B, and B's remembered index goes
    // from 2 to 1.
    std::size_t out = 0;
    for (Behaviour* b : list.behaviours) {
      if (!b) continue;
      b->passIndex_[pass] = out;
      list.behaviours[out++] = b;
    }
    list.behaviours.resize(out);
    list.holes = false;
  }
}

void World::Frame(double realDeltaSeconds) {
  const LiveScope live(*this);
  inFrame_ = true;
  // The clocks add up in double, so game time stays exact over hours of play.
  const double real = std::clamp(realDeltaSeconds, 0.0, static_cast<double>(time_.maximumDeltaTime));
  // With a maximumDeltaTime of 0.1 and a timeScale of 0.5, a frame of 0.3 seconds gives 0.1 real
  // and 0.05 game time, while realtimeSinceStartup still grows by the full 0.3.
  const double scaled = GameTimeOf(realDeltaSeconds);
  const auto dt = static_cast<float>(scaled);
  time_.unscaledDeltaTime = static_cast<float>(real);
  time_.realtimeSinceStartup += realDeltaSeconds;
  time_.time += scaled;
  ++time_.frameCount;
  routines_.SetClock(time_.time, time_.frameCount);

  AdvanceSceneLoad();
  // Indexes, because a system may add another one while it runs, and that can move the vector's
  // storage.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Poll(*this);
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame(*this);
  FlushStarts();

  fixedAccumulator_ += scaled;
  int steps = 0;
  const double step = time_.fixedDeltaTime;
  // With steps of 0.02, a frame of 0.05 runs two and carries 0.01 over. The small tolerance lets a
  // sum that rounding left just short of a step still count as one.
  while (fixedAccumulator_ + 1e-6 >= step && steps < time_.maxFixedStepsPerFrame) {
    time_.inFixedStep = true;
    // Code run inside the physics steps reads the fixed step as its deltaTime; the frame's own
    // value is put back after the loop.
    time_.deltaTime = time_.fixedDeltaTime;
    RunPass(kFixedUpdatePass, &Behaviour::FixedUpdate, "FixedUpdate");
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(*this);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterFixedStep(*this);
    time_.inFixedStep = false;
    fixedAccumulator_ -= step;
    ++steps;
  }
  // At the cap the backlog is cut to one step at most, so a slow frame doesn't burden those after
  // it. With a cap of 5 and 0.2 gathered, five steps of 0.02 leave 0.1, which becomes 0.02.
  if (steps == time_.maxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, step);
  time_.deltaTime = dt;

  // Again, for behaviours enabled during the physics steps: RunPass skips any that haven't had
  // their Start.
  FlushStarts();
  RunPass(kUpdatePass, &Behaviour::Update, "Update");
  // Routines and tweens move things after Update and before LateUpdate, so the late steps see the
  // frame's final values.
  routines_.Tick(time_.time, time_.frameCount);
  tweens_.Tick(dt, time_.unscaledDeltaTime);
  RunPass(kLateUpdatePass, &Behaviour::LateUpdate, "LateUpdate");
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame(*this);
  // After EndFrame, so what was destroyed during the frame is still in memory while the systems
  // finish it.
  FlushDestroys();
  inFrame_ = false;
  // The list is swapped out first, so work that calls AfterFrame again waits for the next frame.
  // inFrame_ is already off, so a LoadScene from here acts at once.
  for (auto& work : std::exchange(afterFrame_, {})) work();
}

}  // namespace kw
