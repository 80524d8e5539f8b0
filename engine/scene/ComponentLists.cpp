/*
 * Keeps the active components of each requested type in a list, in hierarchy order, so that a
 * lookup need not walk the tree. The first Read of a type makes its list with one walk; from then
 * on Update appends components that become active and merely counts those that leave. The next
 * Read does the work put off: it drops stale entries and restores the order. Joined has to come
 * before Update has any effect, and Forget before the component's memory goes.
 */
#include "engine/scene/ComponentLists.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

#include "engine/core/Assert.h"
#include "engine/scene/World.h"

namespace kw {

std::size_t NewTypeSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

namespace {

// Every object of the tree in hierarchy order, inactive ones too.
template <class F>
void EachObject(SceneObject& o, F& visit) {
  visit(o);
  const Transform& t = o.transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) EachObject(t.GetChild(i)->gameObject(), visit);
}

// The active objects of the tree in hierarchy order.
template <class F>
void EachActiveObject(SceneObject& o, F& visit) {
  // An inactive object ends its whole branch, as nothing below it can be active.
  if (!o.activeInHierarchy() || o.destroyed()) return;
  visit(o);
  const Transform& t = o.transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) EachActiveObject(t.GetChild(i)->gameObject(), visit);
}

}  // namespace

ComponentKind& ComponentLists::KindOf(const Component& c) {
  // typeid gives the full class only while the component is whole; during ~Component it would give
  // Component, so Joined stores the kind for Forget to use.
  auto [it, made] = kinds_.try_emplace(std::type_index(typeid(c)));
  if (made) it->second = std::make_unique<ComponentKind>();
  return *it->second;
}

void ComponentLists::Joined(Component& c) {
  ++structure_;
  c.kind_ = &KindOf(c);
  c.serial_ = ++serials_;
  Update(c);
}

bool ComponentLists::Listed(const Component& c) { return c.listed_; }

bool ComponentLists::Current(const Entry& e) {
  return e.component->listed_ && e.component->listing_ == e.listing;
}

void ComponentLists::Update(Component& c) {
  if (!c.kind_) return;
  const bool belongs = c.IsAlive() && c.owner_->activeInHierarchy_;
  if (belongs == c.listed_) return;
  c.listed_ = belongs;
  ComponentKind& kind = *c.kind_;
  if (!belongs) {
    for (const std::size_t slot : kind.lists_) ++lists_[slot]->left;
    return;
  }
  Settle(kind, c);
  // A component listed as 1 that leaves and returns is listed as 2. Its old entry may still be
  // there, and the number keeps that one stale; otherwise the component would appear twice.
  ++c.listing_;
  for (const std::size_t slot : kind.lists_) Append(*lists_[slot], c);
}

// A component is freed after it left its lists, and usually with many others (a scene taken
// down): one pass over a list drops the entries of every component that left it, so the rest
// find theirs gone already.
void ComponentLists::Forget(Component& c) {
  ++structure_;
  if (c.entries_ == 0 || !c.kind_) return;
  if (c.listed_) {
    c.listed_ = false;
    for (const std::size_t slot : c.kind_->lists_) ++lists_[slot]->left;
  }
  for (const std::size_t slot : c.kind_->lists_) {
    List& list = *lists_[slot];
    KW_ASSERT(list.visits == 0, "a component freed while its list is visited");
    if (c.entries_ == 0) break;
    Compact(list);
  }
  KW_ASSERT(c.entries_ == 0, "a freed component kept an entry in a list");
}

// The kind learns which of the lists made since it was last asked it belongs to.
void ComponentLists::Settle(ComponentKind& kind, const Component& c) {
  // listsSettled_ is a position in made_, not a slot: with 3 settled and 5 made, only the lists at
  // 3 and 4 are asked.
  for (std::size_t i = kind.listsSettled_; i < made_.size(); ++i) {
    const std::size_t slot = made_[i];
    if (kind.Is(c, slot, lists_[slot]->test)) kind.lists_.push_back(slot);
  }
  kind.listsSettled_ = made_.size();
}

bool ComponentLists::Before(const Component& a, const Component& b) const {
  const std::uint32_t oa = a.owner_->order_, ob = b.owner_->order_;
  return oa != ob ? oa < ob : a.serial_ < b.serial_;
}

void ComponentLists::Append(List& list, Component& c) {
  // The order survives if the newcomer belongs after the last entry: same object, serial 12 after
  // 9, say. Otherwise 0 makes the next Read sort, which relies on hierarchy_ not being 0.
  const bool inOrder = list.sortedFor == hierarchy_ && numbered_ == hierarchy_ &&
                       (list.entries.empty() || Before(*list.entries.back().component, c));
  if (!inOrder) list.sortedFor = 0;
  list.entries.push_back({&c, c.listing_});
  ++c.entries_;
}

void ComponentLists::Compact(List& list) {
  std::erase_if(list.entries, [](const Entry& e) {
    if (Current(e)) return false;
    --e.component->entries_;
    return true;
  });
  list.left = 0;
}

void ComponentLists::Number() {
  std::uint32_t next = 0;
  auto number = [&](SceneObject& o) { o.order_ = ++next; };
  // The active scene is numbered first, so persistent objects come after all of its objects.
  for (const Scene* scene : {world_->active_.get(), world_->persistent_.get()}) {
    if (!scene) continue;
    for (const auto& root : scene->roots_) EachObject(*root, number);
  }
  numbered_ = hierarchy_;
}

ComponentLists::List& ComponentLists::Make(std::size_t slot, ComponentKind::Test test) {
  if (slot >= lists_.size()) lists_.resize(slot + 1);
  lists_[slot] = std::make_unique<List>();
  List& list = *lists_[slot];
  list.test = test;
  made_.push_back(slot);
  // Walked in hierarchy order, so the list starts in order.
  if (numbered_ != hierarchy_) Number();
  list.sortedFor = hierarchy_;
  auto add = [&](SceneObject& o) {
    for (const auto& c : o.components_) {
      if (!c->listed_) continue;
      // The new slot is in made_ already, so this adds it to the kind's lists. Without that,
      // Update and Forget would pass this list by when the component leaves.
      Settle(*c->kind_, *c);
      if (c->kind_->Is(*c, slot, test)) {
        list.entries.push_back({c.get(), c->listing_});
        ++c->entries_;
      }
    }
  };
  for (const Scene* scene : {world_->active_.get(), world_->persistent_.get()}) {
    if (!scene) continue;
    for (const auto& root : scene->roots_) EachActiveObject(*root, add);
  }
  return list;
}

ComponentLists::List& ComponentLists::Read(std::size_t slot, ComponentKind::Test test) {
  List& list = slot < lists_.size() && lists_[slot] ? *lists_[slot] : Make(slot, test);
  // A visit is under way, and removing or sorting would move entries beneath it. The list is
  // returned as it is, perhaps with stale or unordered entries.
  if (list.visits > 0) return list;
  if (list.left > 0) Compact(list);
  if (list.sortedFor != hierarchy_) {
    if (numbered_ != hierarchy_) Number();
    const auto before = [this](const Entry& a, const Entry& b) { return Before(*a.component, *b.component); };
    if (!std::is_sorted(list.entries.begin(), list.entries.end(), before))
      std::sort(list.entries.begin(), list.entries.end(), before);
    list.sortedFor = hierarchy_;
  }
  return list;
}

}  // namespace kw
