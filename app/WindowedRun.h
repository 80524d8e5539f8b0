#pragma once

#include <memory>

#include "app/CommandLine.h"

namespace kw {
class Automation;
class RenderSystem;
class Window;
class World;
}  // namespace kw

namespace app {

// Opens the game window; nullptr after a message on stderr when there is none to be had.
std::unique_ptr<kw::Window> OpenGameWindow(const Options& options);

// Adds the drawing to the world, before the scene load and before the window is there: it
// reads the sprite atlas's index and the glyphs, and draws nothing until StartRenderer.
kw::RenderSystem& AddRenderer(kw::World& world, const Options& options);

// Makes the renderer's GPU part in the window's context, current on this thread; it starts
// uploading the atlas pages at once. False after a message when it could not start.
bool StartRenderer(kw::RenderSystem& renderer);

// Writes the world's preference store if it changed and its last write is a quarter second
// old: called after every frame, so what the player has reaches the file within a fraction of
// a second and a crash costs no more than that.
void SaveStoreIfDue(kw::World& world);

// Runs the world in `window` until it quits, the window closes, --seconds of game time have
// passed or, with --screenshot, the screenshot is written. Returns the exit code.
int RunWindowed(kw::World& world, kw::Window& window, kw::RenderSystem& renderer, const Options& options,
                kw::Automation& automation);

}  // namespace app
