#pragma once

namespace kw {

class ComponentRegistry;

// "AudioSource" with its editor fields.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace kw
