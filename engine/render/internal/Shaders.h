#pragma once

namespace kw::shaders {

// GLSL ES 3.00 sources; the fragment source takes feature lines ("#define DISSOLVE") right
// after its version line.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kLightFragment;

}  // namespace kw::shaders
