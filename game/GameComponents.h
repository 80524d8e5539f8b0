#pragma once

namespace kw {
class ComponentRegistry;
}

// Registers every component type of the game under its class name.
void RegisterGameComponents(kw::ComponentRegistry& registry);
