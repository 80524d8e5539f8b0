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

// Adds the drawing to the world. It comes before the scene load: the renderer starts loading
// the atlas pages at once, beside the load. nullptr after a message when it could not start.
kw::RenderSystem* AddRenderer(kw::World& world, const Options& options);

// Runs the world in `window` until it quits, the window closes, --seconds of game time have
// passed or, with --screenshot, the screenshot is written. Returns the exit code.
int RunWindowed(kw::World& world, kw::Window& window, kw::RenderSystem& renderer, const Options& options,
                kw::Automation& automation);

}  // namespace app
