#pragma once

#include <memory>

namespace kw {

class Object;

// Shared by an object and every handle to it. The object clears `object` the
// moment it is destroyed (or marked for destruction), so handles never dangle.
struct Lifeline {
  Object* object = nullptr;
};

// Base of everything a handle can point at: scene objects and components.
class Object {
 public:
  Object() : lifeline_(std::make_shared<Lifeline>(Lifeline{this})) {}
  virtual ~Object() { lifeline_->object = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // False from the moment destruction was requested.
  bool IsAlive() const { return lifeline_->object != nullptr; }
  const std::shared_ptr<Lifeline>& lifeline() const { return lifeline_; }

 protected:
  void MarkGone() { lifeline_->object = nullptr; }

 private:
  std::shared_ptr<Lifeline> lifeline_;
};

}  // namespace kw
