#pragma once

namespace kw::shaders {

// GLSL ES 3.00 sources: one vertex shader; the fragment shaders of the plain sprite (its source
// without the #version line, which the renderer puts before its #define), of text, of every
// material kind at once (the rare ones: dissolve, scroll, an image of its own) and of the light map.
extern const char* const kSpriteVertex;
extern const char* const kPlainFragment;
extern const char* const kTextFragment;
extern const char* const kSpriteFragment;
extern const char* const kLightFragment;

}  // namespace kw::shaders
