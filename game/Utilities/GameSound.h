#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace kw {
class World;
}

// The game's one-off sounds. They are not bound to a scene object, so a sound goes on after
// the one that made it is put away (a picked-up item back in its pool, a dissolved enemy).
// Every sound is scaled by the mixer's "volume". An empty path plays nothing; a clip that
// cannot be loaded is logged once and stays silent. Sounds never touch the game's state.

// Plays `clip` (a resource path, "Audio/PickUp") as it is: the interface, the player.
void PlaySound(kw::World& world, std::string_view clip, float volume = 1, float pitch = 1);

// Plays `clip` made at `where` in the world: full inside the camera's view, fading out over
// kHearingMargin units beyond it, and panned towards its side of the screen.
void PlaySoundAt(kw::World& world, std::string_view clip, kw::Vec2 where, float volume = 1, float pitch = 1);

// How far outside the view a sound still carries, in world units.
constexpr float kHearingMargin = 8;
