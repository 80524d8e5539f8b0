#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

// Thrown by BlackBoard::GetValue when the stored value is not of the requested type.
class BlackBoardTypeError : public std::logic_error {
 public:
  BlackBoardTypeError(const std::string& key, const std::type_info& stored, const std::type_info& wanted);
};

namespace blackboard_detail {
template <class T>
concept ObjectPointer =
    std::is_pointer_v<T> && std::is_base_of_v<kw::Object, std::remove_cv_t<std::remove_pointer_t<T>>>;
template <class T>
concept TransformPointer = std::is_same_v<std::remove_cv_t<T>, kw::Transform*>;
template <class T>
struct IsFunction : std::false_type {};
template <class R, class... A>
struct IsFunction<std::function<R(A...)>> : std::true_type {};
// A lambda or function pointer whose signature std::function can deduce.
template <class T>
concept PlainCallable = !IsFunction<T>::value && requires(T t) {
  std::function{t};
};
}  // namespace blackboard_detail

// String-keyed values shared by an entity and its states.
//  - Plain values (float, bool, int, kw::Vec2, ...) are copies taken when set.
//  - Scene objects and components (any kw::Object pointer, and kw::Transform*) are held
//    weakly and read back as pointers: nullptr once the object is gone. A stored nullptr
//    reads as nullptr for any reference type.
//  - Lambdas are stored as the std::function of their signature and read back as that type.
// A key never set reads as the type's default (0, false, zero vector, nullptr, empty function).
class BlackBoard {
 public:
  template <class T>
  void SetValue(const std::string& key, T val) {
    using namespace blackboard_detail;
    static_assert(!std::is_same_v<T, double>, "blackboard numbers are floats");
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
      _values[key] = std::any();
    } else if constexpr (TransformPointer<T>) {
      SetReference(key, val ? &val->gameObject() : nullptr);
    } else if constexpr (ObjectPointer<T>) {
      SetReference(key, const_cast<kw::Object*>(static_cast<const kw::Object*>(val)));
    } else if constexpr (PlainCallable<T>) {
      _values[key] = std::function{val};
    } else {
      _values[key] = std::move(val);
    }
  }
  template <class T>
  void SetValue(const std::string& key, const kw::Handle<T>& val) {
    SetValue(key, val.get());
  }

  template <class T>
  T GetValue(const std::string& key) const {
    using namespace blackboard_detail;
    auto it = _values.find(key);
    if (it == _values.end()) return T{};
    const std::any& stored = it->second;
    if constexpr (TransformPointer<T> || ObjectPointer<T>) {
      if (!stored.has_value()) return nullptr;
      const auto* ref = std::any_cast<kw::Handle<kw::Object>>(&stored);
      if (!ref) throw BlackBoardTypeError(key, stored.type(), typeid(T));
      if (!*ref) return nullptr;
      if constexpr (TransformPointer<T>) {
        if (auto* object = dynamic_cast<kw::SceneObject*>(ref->get())) return &object->transform();
      } else {
        if (auto* object = dynamic_cast<T>(ref->get())) return object;
      }
      const kw::Object& object = *ref->get();
      throw BlackBoardTypeError(key, typeid(object), typeid(T));
    } else {
      if (const T* value = std::any_cast<T>(&stored)) return *value;
      throw BlackBoardTypeError(key, stored.type(), typeid(T));
    }
  }

  bool HasValue(const std::string& key) const { return _values.contains(key); }

 private:
  void SetReference(const std::string& key, kw::Object* object);

  std::unordered_map<std::string, std::any> _values;
};
