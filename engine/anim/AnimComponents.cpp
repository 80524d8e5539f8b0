/*
 * Enters Animator in the component registry under the name "Animator".
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/data/ComponentRegistry.h"

namespace kw {

void RegisterAnimComponents(ComponentRegistry& registry) { registry.Add<Animator>("Animator"); }

}  // namespace kw
