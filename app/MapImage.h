#pragma once

namespace kw {
class World;
}

namespace app {

// Turns the next drawn frame into a picture of the whole level from above: the main camera
// stops following and frames every sprite of the world (the screen's aspect kept), the night
// is lifted, and the interface and the group camera are switched off. For --map-image.
void FrameWholeMap(kw::World& world);

}  // namespace app
