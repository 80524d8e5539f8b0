/*
 * Adds the two dialogue component types to the given registry, each under its class name.
 */
#include "engine/dialogue/DialogueComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/dialogue/DialogueBox.h"
#include "engine/dialogue/Flowchart.h"

namespace kw {

void RegisterDialogueComponents(ComponentRegistry& registry) {
  registry.Add<DialogueBox>("DialogueBox");
  registry.Add<Flowchart>("Flowchart");
}

}  // namespace kw
