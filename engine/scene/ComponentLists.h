#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/ComponentKind.h"

namespace kw {

class Component;
class World;

// The world's components by type, so that finding by type reads a list instead of walking the
// scene. A list is made the first time its type is asked for (one walk of the active objects)
// and kept up to date from then on: a component is listed while it is alive on an active
// object (enabled or not, as finding by type has always seen it), from the moment its object
// is marked active (so creation steps find the objects after theirs) until it is deactivated
// or destroyed. Lists read in hierarchy order (a parent before its children, the persistent
// scene last, an object's components in order): leaving a list only marks its entry, joining
// appends, and a read puts the list back in order when anything moved.
class ComponentLists {
 public:
  struct Entry {
    Component* component;
    std::uint32_t listing;  // the component's listing this entry was made for
  };
  struct List {
    ComponentKind::Test test;
    std::vector<Entry> entries;   // may hold entries of components that left, until the next read
    std::size_t left = 0;         // entries that may have left
    std::uint64_t sortedFor = 0;  // the hierarchy numbering the entries are in order for; 0: none
    int visits = 0;               // visits running: the list is neither compacted nor sorted
  };

  // Held while a list is visited.
  class Visit {
   public:
    explicit Visit(List& list) : list_(&list) { ++list.visits; }
    ~Visit() { --list_->visits; }
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;

   private:
    List* list_;
  };

  explicit ComponentLists(World& world) : world_(&world) {}
  ComponentLists(const ComponentLists&) = delete;

  // The component joins its object: it gets its kind and its place among its object's.
  void Joined(Component& c);
  // Its object became active or inactive, or the component went: listed or unlisted.
  void Update(Component& c);
  // Right before a component is freed: no list keeps it.
  void Forget(Component& c);
  // The order of objects changed (added, moved, reordered, removed).
  void HierarchyChanged() {
    ++hierarchy_;
    ++structure_;
  }
  // Anything else that changes which objects and components a walk of the active objects
  // meets: an object activated, deactivated or destroyed, a component added, destroyed or freed.
  void StructureChanged() { ++structure_; }
  std::uint64_t structure() const { return structure_; }

  // The list of `slot`'s type, made on first use, compacted and in hierarchy order (while no
  // visit of it runs).
  List& Read(std::size_t slot, ComponentKind::Test test);
  // The entry's component is still in the list (it did not leave since the entry was made).
  static bool Current(const Entry& e);
  static bool Listed(const Component& c);
  // The list's entries are in hierarchy order: always, but in a list read while it is visited
  // after components joined it or objects moved.
  bool InOrder(const List& list) const { return list.sortedFor == hierarchy_; }
  // Components in hierarchy order.
  template <class T>
  void Sort(std::vector<T*>& components) {
    if (numbered_ != hierarchy_) Number();
    std::sort(components.begin(), components.end(),
              [this](const T* a, const T* b) { return Before(*a, *b); });
  }

 private:
  ComponentKind& KindOf(const Component& c);
  List& Make(std::size_t slot, ComponentKind::Test test);
  void Settle(ComponentKind& kind, const Component& c);
  void Append(List& list, Component& c);
  void Compact(List& list);
  void Number();
  bool Before(const Component& a, const Component& b) const;

  World* world_;
  std::unordered_map<std::type_index, std::unique_ptr<ComponentKind>> kinds_;
  std::vector<std::unique_ptr<List>> lists_;  // by type slot; null for types never asked for
  std::vector<std::size_t> made_;             // slots in the order their lists were made
  std::uint64_t serials_ = 0;
  std::uint64_t hierarchy_ = 1;  // bumped on every change of the object order
  std::uint64_t numbered_ = 0;   // the hierarchy the objects' order numbers are for
  std::uint64_t structure_ = 1;  // bumped on every change of the hierarchy or of what is alive and active
};

}  // namespace kw
