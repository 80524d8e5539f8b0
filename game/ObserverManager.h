#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/scene/System.h"

namespace kw {
class World;
}

// Marker of every event record, so records of both forms share one dictionary.
class IEvent {
 public:
  virtual ~IEvent() = default;
};

// Thrown when a name is subscribed, unsubscribed or fired in another form than the one its
// first listener fixed (without argument, or with an argument of one type). The call has
// changed nothing and called no listener.
class EventFormError : public std::logic_error {
 public:
  explicit EventFormError(const std::string& eventName);
};

// A listener: a target plus one of its operations, or a free callable tied to an owner.
// A target or owner that is a kw::Object is watched through its lifeline: once it is
// destroyed the listener is dead and is never called again. Any other target must outlive
// its subscription.
template <class... Args>
class EventListener {
  static_assert(sizeof...(Args) <= 1, "events carry no argument or one");

 public:
  template <class C, class Target, class Op>
  static EventListener Member(Target* target, Op op) {
    C* self = target;
    EventListener l;
    l.call_ = [self, op](const Args&... args) { (self->*op)(args...); };
    l.target_ = IdentityOf(self);
    l.WatchIfObject(target);
    l.opType_ = typeid(Op);
    l.op_ = std::make_shared<const Op>(op);
    l.sameOp_ = [](const void* a, const void* b) {
      return *static_cast<const Op*>(a) == *static_cast<const Op*>(b);
    };
    return l;
  }

  // A callable that is called while `owner` lives. Only copies of this listener compare
  // equal to it, so keep one to remove it again.
  static EventListener Bind(kw::Object& owner, std::function<void(const Args&...)> call) {
    static std::uint64_t nextId = 0;
    EventListener l;
    l.call_ = std::move(call);
    l.target_ = &owner;
    l.owner_ = kw::Handle<kw::Object>(&owner);
    l.watched_ = true;
    l.id_ = ++nextId;
    return l;
  }

  bool alive() const { return !watched_ || owner_; }
  void operator()(const Args&... args) const { call_(args...); }

  bool operator==(const EventListener& other) const {
    if (id_ != other.id_ || target_ != other.target_ || !(owner_ == other.owner_) || opType_ != other.opType_)
      return false;
    return op_ == other.op_ || (op_ && other.op_ && sameOp_(op_.get(), other.op_.get()));
  }

 private:
  EventListener() = default;

  template <class C>
  static const void* IdentityOf(C* self) {
    if constexpr (std::is_polymorphic_v<C>)
      return dynamic_cast<const void*>(self);
    else
      return self;
  }
  template <class Target>
  void WatchIfObject(Target* target) {
    if constexpr (std::is_base_of_v<kw::Object, Target>) {
      owner_ = kw::Handle<kw::Object>(static_cast<kw::Object*>(target));
      watched_ = true;
    }
  }

  std::function<void(const Args&...)> call_;
  const void* target_ = nullptr;
  kw::Handle<kw::Object> owner_;
  bool watched_ = false;
  std::type_index opType_ = typeid(void);
  std::shared_ptr<const void> op_;
  bool (*sameOp_)(const void*, const void*) = nullptr;
  std::uint64_t id_ = 0;
};

// An immutable, ordered chain of listeners. Adding or removing builds a new chain, so a
// firing that holds a chain is never disturbed by changes made while it runs.
template <class... Args>
class ListenerChain {
  using List = std::vector<EventListener<Args...>>;

 public:
  ListenerChain() : list_(std::make_shared<const List>()) {}

  ListenerChain Add(const EventListener<Args...>& listener) const {
    List next = *list_;
    next.push_back(listener);
    return ListenerChain(std::move(next));
  }
  // Without the last occurrence of an equal listener; unchanged when there is none.
  ListenerChain RemoveLast(const EventListener<Args...>& listener) const {
    for (auto it = list_->rbegin(); it != list_->rend(); ++it)
      if (*it == listener) {
        List next = *list_;
        next.erase(next.begin() + (list_->rend() - it - 1));
        return ListenerChain(std::move(next));
      }
    return *this;
  }
  ListenerChain WithoutDead() const {
    List next;
    for (const auto& l : *list_)
      if (l.alive()) next.push_back(l);
    return next.size() == list_->size() ? *this : ListenerChain(std::move(next));
  }

  std::size_t size() const { return list_->size(); }
  typename List::const_iterator begin() const { return list_->begin(); }
  typename List::const_iterator end() const { return list_->end(); }

 private:
  explicit ListenerChain(List list) : list_(std::make_shared<const List>(std::move(list))) {}
  std::shared_ptr<const List> list_;
};

// The event record of one name. GameEvent<> holds listeners without argument,
// GameEvent<T> listeners that take a T.
template <class... Args>
class GameEvent : public IEvent {
 public:
  ListenerChain<Args...> Action;
};

// The named-event bus of one world (a world service, made on first use, gone with its world).
// Names are matched exactly. Firing calls every listener subscribed at that moment, in the
// order added, before it returns; firing or unsubscribing a name nobody subscribed to does
// nothing.
class ObserverManager : public kw::System {
 public:
  // The live world's bus (kw::World::live(): the world whose step is running).
  static ObserverManager& instance();
  // This world's bus.
  static ObserverManager& Of(kw::World& world);

  // e.g. AddEventListener("PlayerDied", this, &GameManager::PlayerDied);
  template <class C, class Target>
  void AddEventListener(const std::string& name, Target* target, void (C::*op)()) {
    Add(name, EventListener<>::Member<C>(target, op));
  }
  template <class C, class Target, class A>
  void AddEventListener(const std::string& name, Target* target, void (C::*op)(A)) {
    Add(name, EventListener<std::remove_cvref_t<A>>::template Member<C>(target, op));
  }
  template <class... Args>
  void AddEventListener(const std::string& name, const EventListener<Args...>& listener) {
    Add(name, listener);
  }

  // Takes out the last occurrence of an equal listener.
  template <class C, class Target>
  void RemoveEventListener(const std::string& name, Target* target, void (C::*op)()) {
    Remove(name, EventListener<>::Member<C>(target, op));
  }
  template <class C, class Target, class A>
  void RemoveEventListener(const std::string& name, Target* target, void (C::*op)(A)) {
    Remove(name, EventListener<std::remove_cvref_t<A>>::template Member<C>(target, op));
  }
  template <class... Args>
  void RemoveEventListener(const std::string& name, const EventListener<Args...>& listener) {
    Remove(name, listener);
  }

  void EnterTrigger(const std::string& name) { Fire<>(name); }
  template <class T>
  void EnterTrigger(const std::string& name, const T& value) {
    Fire<T>(name, value);
  }

  // Drops every record and with it every listener.
  void Clear() { _eventDict.clear(); }

 private:

  // The record under `name` in the form Args, nullptr when there is none.
  template <class... Args>
  GameEvent<Args...>* Find(const std::string& name) {
    auto it = _eventDict.find(name);
    if (it == _eventDict.end()) return nullptr;
    auto* record = dynamic_cast<GameEvent<Args...>*>(it->second.get());
    if (!record) throw EventFormError(name);
    return record;
  }

  template <class... Args>
  void Add(const std::string& name, const EventListener<Args...>& listener) {
    if (auto* record = Find<Args...>(name)) {
      record->Action = record->Action.WithoutDead().Add(listener);
      return;
    }
    auto record = std::make_unique<GameEvent<Args...>>();
    record->Action = record->Action.Add(listener);
    _eventDict.emplace(name, std::move(record));
  }

  template <class... Args>
  void Remove(const std::string& name, const EventListener<Args...>& listener) {
    if (auto* record = Find<Args...>(name)) record->Action = record->Action.RemoveLast(listener);
  }

  template <class... Args>
  void Fire(const std::string& name, const Args&... args) {
    auto* record = Find<Args...>(name);
    if (!record) return;
    record->Action = record->Action.WithoutDead();
    const ListenerChain<Args...> chain = record->Action;  // the record may change or vanish now
    for (const auto& listener : chain)
      if (listener.alive()) listener(args...);
  }

  std::unordered_map<std::string, std::unique_ptr<IEvent>> _eventDict;
};
