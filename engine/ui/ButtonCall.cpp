/*
 * Connects a button's click to an operation named in scene data. Awake registers Call as a
 * listener on the Button of the same object, and Call picks the component to run on at each click.
 */
#include "engine/ui/ButtonCall.h"

#include <typeindex>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"

namespace kw {

void ButtonCall::Reflect(TypeBuilder<ButtonCall>& t) {
  t.Field("target", &ButtonCall::target).Field("call", &ButtonCall::call).Field("text", &ButtonCall::text);
}

void ButtonCall::Awake() {
  if (Button* button = gameObject().GetComponent<Button>())
    button->onClick.AddListener(*this, [this] { Call(); });
  else
    Log::Warning("ButtonCall on \"" + gameObject().name() + "\" has no Button to listen to");
}

void ButtonCall::Call() {
  // Without an operation set, a click does nothing.
  if (!call) return;
  if (!target) {
    call.InvokeIn(world(), text);
    return;
  }
  // Compares exact types, so a component derived from the operation's type does not match. The
  // first match is used and the search ends there.
  for (Component* c : ComponentsOf(*target))
    if (std::type_index(typeid(*c)) == call.type->type) {
      call.Invoke(*c, text);
      return;
    }
  Log::Error("\"" + call.name + "\" called on \"" + target->name() + "\", which has no " + call.type->name);
}

}  // namespace kw
