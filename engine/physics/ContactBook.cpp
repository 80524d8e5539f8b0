#include "engine/physics/internal/ContactBook.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace kw {

namespace {

// Box2D keeps at most this many steps between dropping a body's contacts and finding them again.
constexpr int kHoldSteps = 3;

Collider* ColliderOf(b2Fixture* fixture) {
  return reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
}

Vec2 ToVec2(const b2Vec2& v) { return {v.x, v.y}; }

// Colliders stay in memory until the end of the frame, so a pointer taken in this step is
// safe to ask; destroyed ones read as not alive.
bool Live(const Collider& c) { return c.isActiveAndEnabled() && c.inSimulation(); }

template <class F>
void Tell(Behaviour& b, const char* step, F&& call) {
  try {
    call(b);
  } catch (const std::exception& e) {
    Log::Error(std::string(step) + " of " + b.transform().PathFromRoot() + " failed: " + e.what());
  }
}

template <class F>
void TellListeners(const ContactBook::Listeners& listeners, const char* step, F&& call) {
  for (const Handle<Behaviour>& h : listeners)
    if (h && h->isActiveAndEnabled()) Tell(*h, step, call);
}

// The first entry of the sorted slots whose key is not below `key`.
template <class Slots>
auto Seek(Slots& slots, std::uint64_t key) {
  return std::lower_bound(slots.begin(), slots.end(), key,
                          [](const auto& entry, std::uint64_t k) { return entry.first < k; });
}

}  // namespace

// Every behaviour of the collider's object and, when different, of its body's object, found
// once and kept with the collider until a component is added to either object (a removed one
// reads as gone through its handle). Whether each is active and enabled is asked when telling.
void ContactBook::RefreshHearers(Collider& self) {
  const SceneObject& own = self.gameObject();
  const SceneObject& body = self.bodyObject();
  const std::uint64_t stamp = (std::uint64_t{own.componentsVersion()} << 32) | body.componentsVersion();
  if (self.hearers_ && self.hearersBody_ == &body && self.hearersStamp_ == stamp) return;
  // Filled again in place unless a side being told still holds the old lists.
  std::shared_ptr<ContactHearers> hearers =
      self.hearers_.use_count() == 1 ? self.hearers_ : std::make_shared<ContactHearers>();
  hearers->all.clear();
  hearers->stays.clear();
  const SceneObject* objects[2] = {&own, &body};
  const int count = objects[0] == objects[1] ? 1 : 2;
  for (int k = 0; k < count; ++k)
    for (const auto& component : objects[k]->components())
      if (auto* b = dynamic_cast<Behaviour*>(component.get()); b && b->IsAlive()) {
        hearers->all.push_back(b);
        if (b->HasOwn(BehaviourStep::TriggerStay)) hearers->stays.push_back(b);
      }
  self.hearers_ = std::move(hearers);
  self.hearersBody_ = &body;
  self.hearersStamp_ = stamp;
}

std::shared_ptr<const ContactHearers> ContactBook::HearersOf(Collider& self) {
  RefreshHearers(self);
  return self.hearers_;
}

// Handlers may switch any behaviour off while a side is told: each is asked again just before.
template <class F>
void ContactBook::TellSide(Collider& self, const char* step, F&& call) {
  const std::shared_ptr<const ContactHearers> side = HearersOf(self);
  TellListeners(side->all, step, call);
}

std::uint64_t ContactBook::KeyOf(const Collider& a, const Collider& b) {
  const std::uint64_t lo = std::min(a.id(), b.id());
  const std::uint64_t hi = std::max(a.id(), b.id());
  return (lo << 32) | hi;
}

bool ContactBook::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  return settings_->LayersCollide(ColliderOf(a)->layer_, ColliderOf(b)->layer_);
}

void ContactBook::BeginContact(b2Contact* contact) { Record(contact, true); }
void ContactBook::EndContact(b2Contact* contact) { Record(contact, false); }

void ContactBook::Record(b2Contact* contact, bool begin) {
  if (muted_) return;
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider* a = ColliderOf(fa);
  Collider* b = ColliderOf(fb);
  // The older collider is side a: the order of telling does not depend on Box2D's.
  const bool swap = b->id() < a->id();
  if (swap) {
    std::swap(a, b);
    std::swap(fa, fb);
  }
  Event e{begin, a, b, {}, {}, {}};
  if (begin && !fa->IsSensor() && !fb->IsSensor()) {
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const b2Vec2 p =
        contact->GetManifold()->pointCount > 0 ? manifold.points[0] : fa->GetBody()->GetPosition();
    e.point = ToVec2(p);
    e.normal = ToVec2(swap ? -manifold.normal : manifold.normal);
    e.relativeVelocity = ToVec2(fb->GetBody()->GetLinearVelocityFromWorldPoint(p) -
                                fa->GetBody()->GetLinearVelocityFromWorldPoint(p));
  }
  events_.push_back(e);
}

ContactBook::Listeners& ContactBook::HeardList(Listeners& list) {
  if (list.capacity() == 0 && !spareLists_.empty()) {
    list = std::move(spareLists_.back());
    spareLists_.pop_back();
  }
  return list;
}

void ContactBook::GiveBack(Listeners& list) {
  if (list.capacity() == 0) return;
  list.clear();
  spareLists_.push_back(std::move(list));
  list = Listeners();
}

std::size_t ContactBook::PairIndex::Find(std::uint64_t key) const {
  const auto it = Seek(slots_, key);
  return it != slots_.end() && it->first == key ? it->second : kNone;
}

void ContactBook::PairIndex::Put(std::uint64_t key, std::size_t slot) {
  const auto it = Seek(slots_, key);
  if (it != slots_.end() && it->first == key)
    it->second = slot;
  else
    slots_.insert(it, {key, slot});
}

void ContactBook::PairIndex::Erase(std::uint64_t key) {
  const auto it = Seek(slots_, key);
  if (it != slots_.end() && it->first == key) slots_.erase(it);
}

void ContactBook::RemovePair(std::uint64_t key) {
  const std::size_t at = index_.Find(key);
  if (at == PairIndex::kNone) return;
  index_.Erase(key);
  GiveBack(pairs_[at].heardA);
  GiveBack(pairs_[at].heardB);
  if (at + 1 != pairs_.size()) {
    pairs_[at] = std::move(pairs_.back());
    index_.Put(KeyOf(*pairs_[at].a, *pairs_[at].b), at);
  }
  pairs_.pop_back();
}

void ContactBook::Deliver() {
  stepEvents_.swap(events_);
  events_.clear();
  notes_.clear();
  stays_.clear();
  for (Note& n : exits_) {
    GiveBack(n.heardA);
    GiveBack(n.heardB);
  }
  exits_.clear();
  collisions_.clear();
  const auto note = [](Kind kind, Collider* a, Collider* b, std::uint64_t key, const Event* e = nullptr) {
    return Note{kind, a, b, key, e, {}, {}};
  };
  const auto exit = [](Pair& p, std::uint64_t key) {
    return Note{Kind::Exit, p.a, p.b, key, nullptr, std::move(p.heardA), std::move(p.heardB)};
  };

  for (const Event& e : stepEvents_) {
    const std::uint64_t key = KeyOf(*e.a, *e.b);
    std::size_t slot = index_.Find(key);
    if (e.begin) {
      if (slot == PairIndex::kNone) {
        slot = pairs_.size();
        index_.Put(key, slot);
        pairs_.push_back({e.a, e.b});
        if (!e.a->isTrigger() && !e.b->isTrigger())
          collisions_.push_back(note(Kind::CollisionEnter, e.a, e.b, key, &e));
      }
      Pair& p = pairs_[slot];
      ++p.touching;
      p.holdSteps = 0;
    } else if (slot != PairIndex::kNone) {
      Pair& p = pairs_[slot];
      if (--p.touching > 0 || p.holdSteps > 0) continue;
      if (p.entered) exits_.push_back(exit(p, key));
      RemovePair(key);
    }
  }

  // Trigger enters and stays; pairs held through a body type change run out here.
  for (std::size_t i = 0; i < pairs_.size();) {
    Pair& p = pairs_[i];
    if (p.touching <= 0 && p.holdSteps > 0 && --p.holdSteps == 0) {
      const std::uint64_t key = KeyOf(*p.a, *p.b);
      if (p.entered) exits_.push_back(exit(p, key));
      RemovePair(key);
      continue;  // the last pair moved into slot i
    }
    if (p.a->isTrigger() || p.b->isTrigger()) {
      if (p.entered)
        stays_.push_back({p.a, p.b});
      else
        notes_.push_back(note(Kind::Enter, p.a, p.b, KeyOf(*p.a, *p.b)));
    }
    ++i;
  }
  // Enters, stays, exits, then collisions.
  for (Note& n : notes_) Dispatch(n);
  for (const Stay& s : stays_) TellStay(*s.a, *s.b);
  for (Note& n : exits_) Dispatch(n);
  for (Note& n : collisions_) Dispatch(n);
  stepEvents_.clear();
}

void ContactBook::Dispatch(Note& n) {
  Collider& a = *n.a;
  Collider& b = *n.b;
  // Handlers may switch off, deactivate or destroy either side at any time.
  const auto bothLive = [&] { return Live(a) && Live(b); };
  const auto pair = [&]() -> Pair* {
    const std::size_t slot = index_.Find(n.key);
    return slot == PairIndex::kNone ? nullptr : &pairs_[slot];
  };
  switch (n.kind) {
    case Kind::Enter:
      if (Pair* p = pair()) p->entered = true;
      // Each side is told as long as it is still there: a side that destroyed itself on the
      // enter stays in the step's physics, so the other hears the enter and, later, the exit.
      for (const bool sideA : {true, false}) {
        Collider& self = sideA ? a : b;
        Collider& other = sideA ? b : a;
        if (!Live(self)) continue;
        const std::shared_ptr<const ContactHearers> side = HearersOf(self);
        for (const Handle<Behaviour>& h : side->all) {
          Pair* p = pair();
          if (!p) return;  // a handler ended the pair: the exits have gone out
          if (!h || !h->isActiveAndEnabled()) continue;
          HeardList(sideA ? p->heardA : p->heardB).push_back(h);  // before telling: it may end the pair
          Tell(*h, "OnTriggerEnter", [&](Behaviour& r) { r.OnTriggerEnter(other); });
        }
      }
      break;
    case Kind::Exit:
      TellListeners(n.heardA, "OnTriggerExit", [&](Behaviour& r) { r.OnTriggerExit(b); });
      TellListeners(n.heardB, "OnTriggerExit", [&](Behaviour& r) { r.OnTriggerExit(a); });
      break;
    case Kind::CollisionEnter: {
      if (!bothLive()) return;
      const Event& e = *n.contact;
      const Collision forA{a, b, e.point, e.normal, e.relativeVelocity};
      TellSide(a, "OnCollisionEnter", [&](Behaviour& r) { r.OnCollisionEnter(forA); });
      if (!bothLive()) return;
      const Collision forB{b, a, e.point, -e.normal, -e.relativeVelocity};
      TellSide(b, "OnCollisionEnter", [&](Behaviour& r) { r.OnCollisionEnter(forB); });
      break;
    }
  }
}

// The collider's hearers made current, and whether it is live; remembered while nothing can
// have changed either. A collider stops being live by being destroyed or deactivated, and its
// hearers change when a component is added: the world counts each as a change of its
// structure. Leaving the simulation (switched off, moved to another body) is counted by Forget.
bool ContactBook::Settled(Collider& c) {
  const std::uint64_t structure = world_->structureVersion();
  if (c.settledStructure_ == structure && c.settledForgets_ == forgets_) return true;
  RefreshHearers(c);
  if (!Live(c)) return false;
  c.settledStructure_ = structure;
  c.settledForgets_ = forgets_;
  return true;
}

// Stays come every step for every pair that overlaps, to the behaviours that listen to them.
// The list of a side is walked in place: only the book's own deliveries refresh a collider's
// hearers, never a handler, and a collider stays in memory until the end of the frame.
void ContactBook::TellStay(Collider& a, Collider& b) {
  for (const bool sideA : {true, false}) {
    Collider& self = sideA ? a : b;
    Collider& other = sideA ? b : a;
    const bool live = Settled(self);
    const ContactHearers& side = *self.hearers_;
    if (side.stays.empty()) continue;
    if (!(live && Settled(other))) return;  // a handler took either side away
    // The hearers' objects are the live collider's own and one above it: active, as long as
    // no handler changes the world's structure.
    const std::uint64_t structure = world_->structureVersion();
    for (const Handle<Behaviour>& h : side.stays)
      if (Behaviour* r = h.get();
          r && r->enabled() &&
          (world_->structureVersion() == structure || r->gameObject().activeInHierarchy()))
        Tell(*r, "OnTriggerStay", [&](Behaviour& x) { x.OnTriggerStay(other); });
  }
}

std::vector<ContactBook::Exit> ContactBook::Forget(const Collider& collider) {
  ++forgets_;
  std::vector<Exit> owed;
  std::erase_if(events_, [&](const Event& e) { return e.a == &collider || e.b == &collider; });
  for (std::size_t i = 0; i < pairs_.size();) {
    const Pair& p = pairs_[i];
    if (p.a != &collider && p.b != &collider) {
      ++i;
      continue;
    }
    Pair& ending = pairs_[i];
    if (ending.entered)
      owed.push_back({ending.a, ending.b, std::move(ending.heardA), std::move(ending.heardB)});
    RemovePair(KeyOf(*ending.a, *ending.b));
  }
  return owed;
}

void ContactBook::DeliverExits(const std::vector<Exit>& exits) {
  for (const Exit& e : exits) {
    Note note{Kind::Exit, e.a, e.b, 0, nullptr, e.heardA, e.heardB};
    Dispatch(note);
  }
}

void ContactBook::Hold(const std::vector<Collider*>& colliders) {
  for (Pair& p : pairs_) {
    if (std::find(colliders.begin(), colliders.end(), p.a) == colliders.end() &&
        std::find(colliders.begin(), colliders.end(), p.b) == colliders.end())
      continue;
    p.touching = 0;
    p.holdSteps = kHoldSteps;
  }
}

}  // namespace kw
