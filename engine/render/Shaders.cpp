#include "engine/render/internal/Shaders.h"

namespace kw::shaders {

const char* const kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
  gl_Position = uViewProjection * vec4(aPosition, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
}
)";

// vParams: x "_Value" (dissolve), y "_isSlash" (flash), z "_Float" (scroll), w 1 when lit.
const char* const kSpriteFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uTexture;
uniform sampler2D uLightMap;
uniform vec2 uViewportSize;
out vec4 fragColor;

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

void main() {
  vec2 uv = vUv;
#ifdef SCROLL
  uv.x += vParams.z;
#endif
  vec4 texel = texture(uTexture, uv);
#ifdef TEXT
  texel = vec4(1.0, 1.0, 1.0, texel.r);
#endif
  vec4 color = texel * vColor;
#ifdef DISSOLVE
  // Noise strictly below 1: at "_Value" 1 (and above) every fragment is gone.
  float n = min(valueNoise(vUv * 7.0) * 0.7 + valueNoise(vUv * 19.0) * 0.3, 0.999);
  float v = vParams.x;
  if (n < v) discard;
  float edge = (1.0 - smoothstep(0.0, 0.07, n - v)) * step(0.001, v);
  color.rgb += vec3(1.8, 0.8, 0.25) * edge;
#endif
#if defined(FLASH) || defined(DISSOLVE)
  if (vParams.y > 0.5) color.rgb = vec3(1.0);
#endif
  if (vParams.w > 0.5) {
    vec3 light = texture(uLightMap, gl_FragCoord.xy / uViewportSize).rgb * 2.0;
    color.rgb *= light;
  }
  if (color.a <= 0.0) discard;
  fragColor = color;
}
)";

// The light map holds half the light, so light can reach twice the plain colour.
const char* const kLightFragment = R"(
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
