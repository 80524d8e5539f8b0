#pragma once

namespace kw::shaders {

// GLSL ES 3.00 sources: one vertex shader, the fragment shader of every sprite, text and
// interface quad, and the one of the light map.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kLightFragment;

}  // namespace kw::shaders
