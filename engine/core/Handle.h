#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Assert.h"
#include "engine/core/Object.h"

namespace kw {

// The one weak reference to a scene object or component. A handle to an object
// that has been destroyed (or is waiting for its deferred destruction) reads as
// empty: get() returns nullptr and the handle converts to false.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : object_(object) {
    if (object) line_ = static_cast<const Object*>(object)->lifeline();
  }
  Handle(T& object) : Handle(&object) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  T* get() const { return line_ && line_->object ? object_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const {
    KW_ASSERT(get(), "dereferencing an empty handle (the object is gone or was never set)");
    return *get();
  }
  explicit operator bool() const { return get() != nullptr; }

  // The object this handle was made for, even after it is gone (identity only).
  bool Refers(const T* object) const {
    return object && line_ == static_cast<const Object*>(object)->lifeline();
  }
  bool operator==(const Handle& other) const { return line_ == other.line_; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  void Reset() {
    line_.reset();
    object_ = nullptr;
  }

 private:
  std::shared_ptr<Lifeline> line_;
  T* object_ = nullptr;
};

}  // namespace kw
