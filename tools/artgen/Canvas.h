#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Paint.h"
#include "Shapes.h"

namespace kw::art {

enum class Blend {
  Over,   // paint on top
  Add,    // brighten (light, glow cores)
  Atop,   // paint only where the canvas already has colour (shading, texture)
  Erase,  // cut away
};

// An RGBA image in pixels, origin at the bottom left, y up. Stored premultiplied; written as
// straight-alpha 8-bit PNG.
class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  glm::vec2 size() const { return {float(width_), float(height_)}; }

  void Fill(const Shape& shape, const Paint& paint, Blend blend = Blend::Over, float opacity = 1);
  // Fill, with a dark rim of `outline` pixels around it.
  void FillOutlined(const Shape& shape, const Paint& paint, glm::vec4 outlineColour, float outline);
  // A soft round light: alpha falls from colour.a at the centre to 0 at the radius.
  void Glow(glm::vec2 centre, float radius, glm::vec4 colour, Blend blend = Blend::Over);
  void Clear(glm::vec4 colour);
  // A halo of `colour` just outside everything drawn so far, fading out over `width` pixels:
  // a rim that lifts a dark shape off a dark ground.
  void Rim(glm::vec4 colour, float width);
  void Blit(const Canvas& src, glm::ivec2 at);

  glm::vec4 At(int x, int y) const;  // straight alpha
  bool WritePng(const std::string& file) const;

 private:
  void Composite(glm::vec4& dst, glm::vec4 src, float coverage, Blend blend) const;

  int width_, height_;
  std::vector<glm::vec4> pixels_;  // premultiplied, row 0 at the bottom
};

}  // namespace kw::art
