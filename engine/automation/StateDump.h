#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace kw {

class World;
class SceneObject;

// What the game adds to the state dump, registered with the automation; the engine's dump
// knows objects and components only. Both may be left empty.
struct StateDumpHooks {
  // Adds the game's own keys (for this game: "burningTime" and "package"); they stand after
  // "scene" and before "objects", in the order added.
  std::function<void(World&, nlohmann::ordered_json& dump)> gameState;
  // Appends fields to one object's entry after "components" (for an entity with a state
  // machine: "currentState", "mHp", "isDying").
  std::function<void(const SceneObject&, nlohmann::ordered_json& object)> objectFields;
};

// The world's state, keys in this order: time, frame, scene, the game's keys, objects.
// Every object of every scene in hierarchy order (the scene kept across loads last), objects
// already destroyed left out. Numbers that are floats in the game are written in their
// shortest form (0.1, not 0.10000000149011612). The same world gives the same text.
nlohmann::ordered_json DumpState(World& world, const StateDumpHooks& hooks = {});
// DumpState as text: indented by two spaces, ending in a newline.
std::string DumpStateText(World& world, const StateDumpHooks& hooks = {});
// Writes DumpStateText to `file`; false with `error` set when it cannot be written.
bool WriteStateDump(World& world, const std::filesystem::path& file, const StateDumpHooks& hooks,
                    std::string* error);

}  // namespace kw
