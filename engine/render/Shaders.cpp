#include "engine/render/internal/Shaders.h"

namespace kw::shaders {

const char* const kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
layout(location = 4) in vec4 aRegion;
layout(location = 5) in vec4 aClip;
layout(location = 6) in vec2 aPageAndKind;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
out vec4 vRegion;
out vec4 vClip;
flat out vec2 vPageAndKind;
// For the plain sprite: where on its page (the image's coordinates mapped there, which is
// affine, so it is interpolated as it stands), and 1 for a hit flash's white.
out vec2 vAt;
flat out float vFlash;
flat out vec4 vQuadColor;  // a quad has one colour and one box: nothing to interpolate
flat out vec4 vQuadClip;
void main() {
  gl_Position = uViewProjection * vec4(aPosition, 0.0, 1.0);
  vUv = aUv;
  vAt = aRegion.xy + aUv * aRegion.zw;
  vQuadColor = aColor;
  vQuadClip = aClip;
  vFlash = abs(aPageAndKind.y - 2.0) < 0.5 && aParams.y > 0.5 ? 1.0 : 0.0;
  vColor = aColor;
  vParams = aParams;
  vRegion = aRegion;
  vClip = aClip;
  vPageAndKind = aPageAndKind;
}
)";

// Every material kind in one program: what the rare materials (dissolve, scroll, a sprite's own
// texture) are drawn with. vUv: the image's own coordinates (the glyph atlas's for
// text, whose glyphs are distance fields); vParams: x "_Value" (dissolve), y "_isSlash" (flash), z "_Float" (scroll), w 1 when
// lit; vPageAndKind: the atlas page's slot (below uFirstSlots: a layer of uPages, else of
// uLaterPages; -1: the image of its own in uTexture) and the kind, in
// the order of MaterialKind, 6 for text.
const char* const kSpriteFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DArray;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
in vec4 vRegion;
in vec4 vClip;
flat in vec2 vPageAndKind;
uniform sampler2DArray uPages;
uniform sampler2DArray uLaterPages;
uniform float uFirstSlots;
uniform sampler2D uTexture;
uniform sampler2D uGlyphs;
uniform sampler2D uLightMap;
uniform vec2 uViewportSize;
out vec4 fragColor;

const int kDissolve = 1;
const int kHitFlash = 2;
const int kScroll = 3;
const int kText = 6;

float hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}
float valueNoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 s = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), s.x),
             mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), s.x), s.y);
}

vec4 Texel(int kind) {
  vec2 uv = vUv;
  if (kind == kScroll) uv.x += vParams.z;
  if (kind == kText) {
    // A distance field: the outline at 128, smoothed over one pixel of the screen at any size.
    float d = texture(uGlyphs, uv).r;
    float pixel = max(fwidth(d), 1.0 / 255.0);
    return vec4(1.0, 1.0, 1.0, clamp((d - 128.0 / 255.0) / pixel + 0.5, 0.0, 1.0));
  }
  if (vPageAndKind.x < -0.5) return texture(uTexture, uv);
  // The atlas: the image repeats along x when scrolling, and samples stay inside its box.
  if (kind == kScroll) uv.x = fract(uv.x);
  vec2 at = clamp(vRegion.xy + uv * vRegion.zw, vClip.xy, vClip.zw);
  float slot = vPageAndKind.x;
  if (slot < uFirstSlots - 0.5) return textureLod(uPages, vec3(at, slot), 0.0);
  return textureLod(uLaterPages, vec3(at, slot - uFirstSlots), 0.0);
}

void main() {
  int kind = int(vPageAndKind.y + 0.5);
  vec4 color = Texel(kind) * vColor;
  if (kind == kDissolve) {
    // Noise strictly below 1: at "_Value" 1 (and above) every fragment is gone.
    float n = min(valueNoise(vUv * 7.0) * 0.7 + valueNoise(vUv * 19.0) * 0.3, 0.999);
    float v = vParams.x;
    if (n < v) discard;
    float edge = (1.0 - smoothstep(0.0, 0.07, n - v)) * step(0.001, v);
    color.rgb += vec3(1.8, 0.8, 0.25) * edge;
  }
  if ((kind == kHitFlash || kind == kDissolve) && vParams.y > 0.5) color.rgb = vec3(1.0);
  if (vParams.w > 0.5) {
    vec3 light = texture(uLightMap, gl_FragCoord.xy / uViewportSize).rgb * 2.0;
    color.rgb *= light;
  }
  if (color.a <= 0.0) discard;
  fragColor = color;
}
)";

// The plain sprite: one atlas sample (vPageAndKind.x: the layer of uPages), the white of a hit
// flash, and, built with LIT, the light map. Most of the screen's pixels are drawn by it, so it
// does nothing else.
const char* const kPlainFragment = R"(
precision highp float;
precision highp sampler2DArray;
flat in vec2 vPageAndKind;
in vec2 vAt;
flat in float vFlash;
flat in vec4 vQuadColor;
flat in vec4 vQuadClip;
uniform sampler2DArray uPages;
uniform sampler2D uLightMap;
uniform vec2 uPixelToLightMap;  // 1 / the viewport's size
out vec4 fragColor;
void main() {
  vec4 color = textureLod(uPages, vec3(clamp(vAt, vQuadClip.xy, vQuadClip.zw), vPageAndKind.x), 0.0) * vQuadColor;
  if (vFlash > 0.5) color.rgb = vec3(1.0);
#ifdef LIT
  // The light map has one level: asked for it, the sampler works out no level of detail.
  color.rgb *= textureLod(uLightMap, gl_FragCoord.xy * uPixelToLightMap, 0.0).rgb * 2.0;
#endif
  fragColor = color;
}
)";

// Text: the glyph atlas's distance field, its outline at 128, smoothed over one pixel of the
// screen at any size.
const char* const kTextFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uGlyphs;
out vec4 fragColor;
void main() {
  float d = texture(uGlyphs, vUv).r;
  float pixel = max(fwidth(d), 1.0 / 255.0);
  fragColor = vec4(1.0, 1.0, 1.0, clamp((d - 128.0 / 255.0) / pixel + 0.5, 0.0, 1.0)) * vColor;
}
)";

// The light map holds half the light, so light can reach twice the plain colour.
const char* const kLightFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
out vec4 fragColor;
void main() {
  float d2 = dot(vUv, vUv);
  float f = clamp(1.0 - d2, 0.0, 1.0);
  fragColor = vec4(vColor.rgb * (f * f * 0.5), 1.0);
}
)";

}  // namespace kw::shaders
