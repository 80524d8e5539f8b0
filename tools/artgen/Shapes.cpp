/*
 * Builds shapes as closures that return a signed distance, each paired with a box. The primitives
 * move the sample point into their own frame and measure there. The combinators copy their
 * operands' distance functions into a new closure, so a result never refers back to its operands,
 * but one sample runs the whole nested chain. Baked cuts that chain short with a stored grid.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Parallel.h"

namespace kw::art {
namespace {

glm::vec2 Rotate(glm::vec2 p, float rad) {
  const float c = std::cos(rad), s = std::sin(rad);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

Shape Bounded(glm::vec2 lo, glm::vec2 hi, std::function<float(glm::vec2)> d) {
  return Shape{lo - glm::vec2(2), hi + glm::vec2(2), std::move(d)};
}

}  // namespace

Shape Circle(glm::vec2 c, float r) {
  return Bounded(c - r, c + r, [c, r](glm::vec2 p) { return glm::length(p - c) - r; });
}

Shape Ellipse(glm::vec2 c, glm::vec2 radii, float angleDeg) {
  const float rad = glm::radians(angleDeg);
  // The larger radius on both axes keeps the ellipse inside its box at any angle.
  const float reach = std::max(radii.x, radii.y);
  return Bounded(c - reach, c + reach, [c, radii, rad](glm::vec2 p) {
    const glm::vec2 q = Rotate(p - c, -rad);
    // k0 is 1 on the outline, and k1 turns the excess into pixels. With radii (4, 2) and q = (6,
    // 0), k0 is 1.5, k1 is 0.375 and the result 2. At the centre k1 is 0, hence the fallback.
    const float k0 = glm::length(q / radii);
    const float k1 = glm::length(q / (radii * radii));
    return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(radii.x, radii.y);
  });
}

Shape Capsule(glm::vec2 a, glm::vec2 b, float ra, float rb) {
  const glm::vec2 lo = glm::min(a - ra, b - rb), hi = glm::max(a + ra, b + rb);
  return Bounded(lo, hi, [a, b, ra, rb](glm::vec2 p) {
    p -= a;
    const glm::vec2 pb = b - a;
    const float h = glm::dot(pb, pb);
    if (h < 1e-6f) return glm::length(p) - std::max(ra, rb);
    // Measures p in segment lengths: q.y runs from 0 at a to 1 at b, and q.x is the sideways
    // offset, mirrored below. k then tells whether the cap at a, the cap at b or the slanted side
    // is nearest.
    glm::vec2 q = glm::vec2(glm::dot(p, glm::vec2(pb.y, -pb.x)), glm::dot(p, pb)) / h;
    q.x = std::abs(q.x);
    const float r = ra - rb;
    const glm::vec2 c(std::sqrt(std::max(h - r * r, 0.0f)), r);
    const float k = Cross(c, q), m = glm::dot(c, q), n = glm::dot(q, q);
    if (k < 0) return std::sqrt(h * n) - ra;
    if (k > c.x) return std::sqrt(h * (n + 1 - 2 * q.y)) - rb;
    return m - ra;
  });
}

Shape Line(glm::vec2 a, glm::vec2 b, float width) { return Capsule(a, b, width / 2, width / 2); }

Shape Box(glm::vec2 c, glm::vec2 half, float radius, float angleDeg) {
  const float rad = glm::radians(angleDeg);
  const float reach = glm::length(half);
  return Bounded(c - reach, c + reach, [c, half, radius, rad](glm::vec2 p) {
    // Shrinks the box by the radius, which the last subtraction gives back as round corners. Half
    // (10, 5), radius 2 and an offset of (13, 0) give q = (5, -3) and distance 3.
    const glm::vec2 q = glm::abs(Rotate(p - c, -rad)) - half + radius;
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  });
}

// Needs at least one point. The winding direction does not matter.
Shape Polygon(std::vector<glm::vec2> v) {
  glm::vec2 lo = v[0], hi = v[0];
  for (glm::vec2 p : v) lo = glm::min(lo, p), hi = glm::max(hi, p);
  return Bounded(lo, hi, [v = std::move(v)](glm::vec2 p) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
      const glm::vec2 e = v[j] - v[i], w = p - v[i];
      const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      d = std::min(d, glm::dot(b, b));
      const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
      // Flips the sign for each edge a horizontal ray from p crosses. The half-open test in y
      // counts a corner shared by two edges once.
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  });
}

Shape Union(const Shape& a, const Shape& b, float k) {
  return Shape{glm::min(a.lo, b.lo) - k, glm::max(a.hi, b.hi) + k,
               [da = a.distance, db = b.distance, blo = b.lo, bhi = b.hi, k](glm::vec2 p) {
                 const float x = da(p);
                 // Far outside b's box, b cannot change the result: skip it.
                 const glm::vec2 out = glm::max(glm::max(blo - p, p - bhi), glm::vec2(0));
                 // Relies on b's distance being no smaller than the distance to its box. Points at
                 // least k deep inside a leave here too, with a's depth.
                 if (glm::length(out) >= x + k) return x;
                 const float y = db(p);
                 if (k <= 0) return std::min(x, y);
                 const float h = std::clamp(0.5f + 0.5f * (y - x) / k, 0.0f, 1.0f);
                 // Blends the two and lowers the result by up to k / 4, which fills the crease: x
                 // = y = 1 with k = 4 gives 0.
                 return glm::mix(y, x, h) - k * h * (1 - h);
               }};
}

// Needs at least one shape. Each step nests another closure and widens the box by `smooth`.
Shape Union(const std::vector<Shape>& shapes, float smooth) {
  Shape out = shapes.front();
  for (size_t i = 1; i < shapes.size(); ++i) out = Union(out, shapes[i], smooth);
  return out;
}

Shape Subtract(const Shape& a, const Shape& b) {
  return Shape{a.lo, a.hi, [da = a.distance, db = b.distance](glm::vec2 p) {
                 return std::max(da(p), -db(p));
               }};
}

Shape Intersect(const Shape& a, const Shape& b) {
  // Boxes that do not overlap leave lo above hi on some axis.
  return Shape{glm::max(a.lo, b.lo), glm::min(a.hi, b.hi),
               [da = a.distance, db = b.distance](glm::vec2 p) { return std::max(da(p), db(p)); }};
}

Shape Grow(const Shape& s, float by) {
  return Shape{s.lo - by, s.hi + by, [d = s.distance, by](glm::vec2 p) { return d(p) - by; }};
}

Shape Stroke(const Shape& s, float width) {
  return Shape{s.lo - width, s.hi + width,
               [d = s.distance, width](glm::vec2 p) { return std::abs(d(p)) - width / 2; }};
}

Shape Warp(const Shape& s, std::function<glm::vec2(glm::vec2)> offset, float reach) {
  // `reach` only sizes the box; the offset is read at the destination point, not at the source.
  return Shape{s.lo - reach, s.hi + reach,
               [d = s.distance, offset = std::move(offset)](glm::vec2 p) { return d(p - offset(p)); }};
}

Shape Transform(const Shape& s, glm::vec2 pivot, float angleDeg, glm::vec2 scale) {
  const float rad = glm::radians(angleDeg);
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (glm::vec2 corner : {s.lo, s.hi, glm::vec2(s.lo.x, s.hi.y), glm::vec2(s.hi.x, s.lo.y)}) {
    const glm::vec2 q = pivot + Rotate((corner - pivot) * scale, rad);
    lo = glm::min(lo, q), hi = glm::max(hi, q);
  }
  // The smaller scale keeps stretched distances from being overstated. Neither scale may be 0,
  // since the closure divides by both.
  const float unit = std::min(std::abs(scale.x), std::abs(scale.y));
  return Shape{lo, hi, [d = s.distance, pivot, rad, scale, unit](glm::vec2 p) {
                 return d(pivot + Rotate(p - pivot, -rad) / scale) * unit;
               }};
}

Shape Baked(const Shape& s) {
  const glm::ivec2 lo = glm::ivec2(glm::floor(s.lo)) - 2, hi = glm::ivec2(glm::ceil(s.hi)) + 2;
  const glm::ivec2 size = hi - lo + 1;
  auto grid = std::make_shared<std::vector<float>>(size_t(size.x) * size.y);
  // Slices write separate rows, so no lock is needed, but s.distance must bear calls from several
  // threads at once.
  ParallelFor(size.y, long(size.x) * size.y, [&](int from, int to) {
    for (int y = from; y < to; ++y)
      for (int x = 0; x < size.x; ++x) (*grid)[size_t(y) * size.x + x] = s.distance(glm::vec2(lo.x + x + 0.5f, lo.y + y + 0.5f));
  });
  return Shape{s.lo, s.hi, [grid, lo, size, d = s.distance](glm::vec2 p) {
                 // Samples sit at pixel centres: with lo.x = 1, p.x = 4.5 reads column 3 exactly.
                 // Points off the grid fall back to the real function.
                 const glm::vec2 q = p - glm::vec2(lo) - 0.5f;
                 const int x = int(std::floor(q.x)), y = int(std::floor(q.y));
                 if (x < 0 || y < 0 || x + 1 >= size.x || y + 1 >= size.y) return d(p);
                 const float fx = q.x - x, fy = q.y - y;
                 const float* row = grid->data() + size_t(y) * size.x + x;
                 return glm::mix(glm::mix(row[0], row[1], fx), glm::mix(row[size.x], row[size.x + 1], fx), fy);
               }};
}

}  // namespace kw::art
