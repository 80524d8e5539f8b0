#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/data/OperationCall.h"
#include "engine/scene/Behaviour.h"

namespace kw {

template <class T>
class TypeBuilder;

// Binds the click of the Button on its object to a registered operation, in scene data:
//   {"type": "ButtonCall", "call": "Flowchart.ExecuteBlock", "text": "traveler"}
// The operation runs on the component of its type on `target` or, without a target, on the
// first active one in the scene at the time of the click. `text` is the argument of an
// operation that takes one. An unknown operation name fails the load.
class ButtonCall : public Behaviour {
 public:
  static void Reflect(TypeBuilder<ButtonCall>& t);

  Handle<SceneObject> target;
  OperationCall call;
  std::string text;

  // What a click does.
  void Call();

  void Awake() override;
};

}  // namespace kw
