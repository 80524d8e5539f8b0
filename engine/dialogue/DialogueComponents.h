#pragma once

namespace kw {

class ComponentRegistry;

// Registers Flowchart and DialogueBox.
void RegisterDialogueComponents(ComponentRegistry& registry);

}  // namespace kw
