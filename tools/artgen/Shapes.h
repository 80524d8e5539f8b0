#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace kw::art {

// A shape is a signed distance in pixels (negative inside) plus a bounding box.
// Coordinates are pixels with the origin at the bottom left and y up.
struct Shape {
  glm::vec2 lo{0}, hi{0};
  std::function<float(glm::vec2)> distance;
};

Shape Circle(glm::vec2 centre, float radius);
Shape Ellipse(glm::vec2 centre, glm::vec2 radii, float angleDeg = 0);
// A capsule whose radius goes from ra at a to rb at b (a teardrop when rb is small).
Shape Capsule(glm::vec2 a, glm::vec2 b, float ra, float rb);
Shape Line(glm::vec2 a, glm::vec2 b, float width);
Shape Box(glm::vec2 centre, glm::vec2 half, float cornerRadius = 0, float angleDeg = 0);
Shape Polygon(std::vector<glm::vec2> points);

Shape Union(const Shape& a, const Shape& b, float smooth = 0);
Shape Union(const std::vector<Shape>& shapes, float smooth = 0);
Shape Subtract(const Shape& a, const Shape& b);
Shape Intersect(const Shape& a, const Shape& b);
Shape Grow(const Shape& s, float by);
// The band of `width` pixels centred on the outline of `s`.
Shape Stroke(const Shape& s, float width);
// Moves the shape's points by `offset(p)`; |offset| must stay below `reach` pixels.
Shape Warp(const Shape& s, std::function<glm::vec2(glm::vec2)> offset, float reach);
// Rotates (degrees, counter-clockwise) and scales about `pivot`.
Shape Transform(const Shape& s, glm::vec2 pivot, float angleDeg, glm::vec2 scale = glm::vec2(1));
// Samples an expensive shape once per pixel and reads it back bilinearly: use it for shapes
// that are drawn several times (outline, fill, shading).
Shape Baked(const Shape& s);

}  // namespace kw::art
