#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace kw {

using ListenerId = std::uint64_t;

// Listeners of an interface event (a click, a value change). A listener added with an owner
// is never called once its owner is gone. A listener removed while the event runs is not
// called any more; one added while it runs is called from the next run on.
template <class... Args>
class UiEvent {
 public:
  ListenerId AddListener(std::function<void(Args...)> call) { return Add(Handle<Object>(), false, std::move(call)); }
  ListenerId AddListener(Object& owner, std::function<void(Args...)> call) {
    return Add(Handle<Object>(&owner), true, std::move(call));
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
  }
  // Listeners that can still be called.
  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (const Listener& l : listeners_) n += Alive(l) ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    const std::vector<Listener> run = listeners_;
    for (const Listener& l : run) {
      const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& x) { return x.id == l.id; });
      if (stillThere && Alive(l)) l.call(args...);
    }
  }

 private:
  struct Listener {
    ListenerId id;
    Handle<Object> owner;
    bool owned;
    std::function<void(Args...)> call;
  };
  static bool Alive(const Listener& l) { return !l.owned || l.owner; }

  ListenerId Add(Handle<Object> owner, bool owned, std::function<void(Args...)> call) {
    std::erase_if(listeners_, [](const Listener& l) { return !Alive(l); });
    listeners_.push_back({++lastId_, std::move(owner), owned, std::move(call)});
    return lastId_;
  }

  std::vector<Listener> listeners_;
  ListenerId lastId_ = 0;
};

}  // namespace kw
