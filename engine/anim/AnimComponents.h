#pragma once

namespace kw {

class ComponentRegistry;

// "Animator" with its editor field "controller".
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace kw
