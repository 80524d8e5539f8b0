#pragma once

namespace kw {

class ComponentRegistry;
class World;

// Registers every component type the engine provides (physics, navigation, ...).
void RegisterEngineComponents(ComponentRegistry& registry);

// Adds the engine systems of a running game in the order the frame needs them: input first
// (read before any behaviour step), physics before navigation (agents move after the physics
// step). Worlds that skip this get each system on first use. The window backend adds rendering.
void AddEngineSystems(World& world);

}  // namespace kw
