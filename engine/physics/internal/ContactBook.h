#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace kw {

class Behaviour;
class Collider;
class ProjectSettings;
class World;
struct ContactHearers;

// Keeps the pairs of colliders that touch and tells their behaviours. Box2D's callbacks only
// record what happened; Deliver() turns the records into notifications after the step.
class ContactBook : public b2ContactListener, public b2ContactFilter {
 public:
  ContactBook(const World& world, const ProjectSettings& settings) : world_(&world), settings_(&settings) {}

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  // While muted, Box2D's callbacks are ignored (fixtures taken out by us).
  void SetMuted(bool muted) { muted_ = muted; }

  // Enter, stay, exit and collision enter for the step just taken.
  void Deliver();
  // The behaviours of one side that heard a pair's trigger enter: they, and only they, hear
  // its exit.
  using Listeners = std::vector<Handle<Behaviour>>;
  // The collider is leaving the simulation: its pairs end now. Returns the exits owed.
  struct Exit {
    Collider* a;
    Collider* b;
    Listeners heardA, heardB;
  };
  std::vector<Exit> Forget(const Collider& collider);
  // Tells both sides of each pair that they no longer touch.
  void DeliverExits(const std::vector<Exit>& exits);
  // Box2D is about to drop and rebuild the contacts of these colliders (a body changing
  // type): their pairs stay for a few steps while Box2D finds them again.
  void Hold(const std::vector<Collider*>& colliders);

  // Finds the collider's hearers now, so its first contact finds them ready.
  static void Prepare(Collider& collider) { RefreshHearers(collider); }

  std::size_t pairCount() const { return pairs_.size(); }

 private:
  struct Event {
    bool begin;
    Collider* a;
    Collider* b;
    Vec2 point;
    Vec2 normal;            // from a to b
    Vec2 relativeVelocity;  // b's minus a's
  };
  struct Pair {
    Collider* a;
    Collider* b;
    int touching = 0;      // Box2D contacts between their fixtures
    int holdSteps = 0;     // > 0: kept without contacts (see Hold)
    bool entered = false;  // the trigger enter has been told
    Listeners heardA, heardB;
  };
  // Where each pair sits in pairs_, by its key.
  class PairIndex {
   public:
    static constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t Find(std::uint64_t key) const;
    void Put(std::uint64_t key, std::size_t slot);
    void Erase(std::uint64_t key);

   private:
    std::vector<std::pair<std::uint64_t, std::size_t>> slots_;  // sorted by key
  };
  enum class Kind { Enter, Exit, CollisionEnter };
  struct Note {
    Kind kind;
    Collider* a;
    Collider* b;
    std::uint64_t key;
    const Event* contact;      // collision enter only
    Listeners heardA, heardB;  // exits: who to tell
  };

  static std::uint64_t KeyOf(const Collider& a, const Collider& b);
  static void RefreshHearers(Collider& self);
  static std::shared_ptr<const ContactHearers> HearersOf(Collider& self);
  template <class F>
  static void TellSide(Collider& self, const char* step, F&& call);
  void Record(b2Contact* contact, bool begin);
  void RemovePair(std::uint64_t key);
  void Dispatch(Note& note);
  void TellStay(Collider& a, Collider& b);
  bool Settled(Collider& c);
  Listeners& HeardList(Listeners& list);
  void GiveBack(Listeners& list);

  const World* world_;
  const ProjectSettings* settings_;
  // Grows whenever a collider leaves the simulation (see Settled).
  std::uint64_t forgets_ = 0;
  bool muted_ = false;
  std::vector<Event> events_;
  std::vector<Event> stepEvents_;
  // Pairs begin and end all the time, so steady play allocates nothing for them: the index is
  // a sorted array, and the lists of who heard an enter are handed on from ended pairs.
  std::vector<Pair> pairs_;
  PairIndex index_;
  std::vector<Listeners> spareLists_;
  std::vector<Note> notes_;
  struct Stay {
    Collider* a;
    Collider* b;
  };
  std::vector<Stay> stays_;
  std::vector<Note> exits_;
  std::vector<Note> collisions_;
};

// Who hears a collider's contacts: every behaviour of its object and of its body's object, and
// apart the ones among them whose class overrides OnTriggerStay.
struct ContactHearers {
  ContactBook::Listeners all;
  ContactBook::Listeners stays;
};

}  // namespace kw
