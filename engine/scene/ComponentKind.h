#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kw {

class Component;

// A small number for each C++ type that components are looked up by, the same in every world.
std::size_t NewTypeSlot();
template <class T>
std::size_t TypeSlot() {
  static const std::size_t slot = NewTypeSlot();
  return slot;
}

// What the world knows of one dynamic component type: which types asked about it is (settled
// by one dynamic_cast per pair, the first time it is asked), and which of the world's lists by
// type its components belong to. Every component points at the kind of its dynamic type from
// the moment it joins an object.
class ComponentKind {
 public:
  using Test = bool (*)(const Component&);
  template <class T>
  static bool IsA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }

  // `c` is a component of this kind.
  bool Is(const Component& c, std::size_t slot, Test test) {
    if (slot >= answers_.size()) answers_.resize(slot + 1, kUnknown);
    std::int8_t& answer = answers_[slot];
    if (answer == kUnknown) answer = test(c) ? 1 : 0;
    return answer == 1;
  }
  template <class T>
  bool Is(const Component& c) {
    return Is(c, TypeSlot<T>(), &IsA<T>);
  }

 private:
  friend class ComponentLists;
  static constexpr std::int8_t kUnknown = -1;
  std::vector<std::int8_t> answers_;
  std::vector<std::size_t> lists_;  // slots of the world's lists this kind belongs to
  std::size_t listsSettled_ = 0;    // how many of the world's lists (in order made) were asked
};

}  // namespace kw
