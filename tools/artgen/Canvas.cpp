/*
 * Rasterises shapes into an image and writes it as PNG. Drawing goes through Fill, which finds the
 * pixels a shape may touch, asks the shape for a distance and the paint for a colour, and lets
 * Composite blend them. Paint colours carry straight alpha, while stored pixels are premultiplied:
 * Composite and Clear convert on the way in, At on the way out.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <stb_image_write.h>

#include "Parallel.h"

namespace kw::art {

Canvas::Canvas(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height, glm::vec4(0)) {}

void Canvas::Composite(glm::vec4& dst, glm::vec4 src, float coverage, Blend blend) const {
  const float a = std::clamp(src.a * coverage, 0.0f, 1.0f);
  // Coverage counts as alpha, so a half covered edge pixel of an opaque paint blends like a 50%
  // colour.
  const glm::vec3 rgb = glm::vec3(src) * a;
  switch (blend) {
    case Blend::Over:
      dst = glm::vec4(rgb, a) + dst * (1 - a);
      break;
    case Blend::Add:
      dst = glm::min(dst + glm::vec4(rgb, a), glm::vec4(1));
      break;
    case Blend::Atop:
      // Alpha stays as it was and the new colour is scaled by it, so shading can't spread past a
      // soft edge.
      dst = glm::vec4(rgb * dst.a + glm::vec3(dst) * (1 - a), dst.a);
      break;
    case Blend::Erase:
      dst *= 1 - a;
      break;
  }
}

void Canvas::Fill(const Shape& shape, const Paint& paint, Blend blend, float opacity) {
  const int x0 = std::max(0, int(std::floor(shape.lo.x))), x1 = std::min(width_ - 1, int(std::ceil(shape.hi.x)));
  const int y0 = std::max(0, int(std::floor(shape.lo.y))), y1 = std::min(height_ - 1, int(std::ceil(shape.hi.y)));
  // Shapes wholly off the canvas end here; otherwise count below could be zero or negative.
  if (x0 > x1 || y0 > y1) return;
  auto rows = [&](int from, int to) {
    for (int y = from; y < to; ++y)
      for (int x = x0; x <= x1; ++x) {
        const glm::vec2 p(x + 0.5f, y + 0.5f);
        glm::vec4& dst = pixels_[size_t(y) * width_ + x];
        if (blend == Blend::Atop && dst.a <= 0) continue;
        // Gives a one pixel soft edge: a pixel centre on the outline gets 0.5, one half a pixel
        // inside gets 1.
        const float coverage = std::clamp(0.5f - shape.distance(p), 0.0f, 1.0f);
        if (coverage > 0) Composite(dst, paint(p), coverage * opacity, blend);
      }
  };
  const int count = y1 - y0 + 1;
  // Work is split by rows, so no two ranges write the same pixel. Paints and distance functions
  // may run at once and mustn't change shared state.
  ParallelFor(count, long(x1 - x0 + 1) * count, [&](int from, int to) { rows(y0 + from, y0 + to); });
}

void Canvas::FillOutlined(const Shape& shape, const Paint& paint, glm::vec4 outlineColour, float outline) {
  // The grown shape is filled whole, so ink also lies beneath a translucent paint and darkens it.
  Fill(Grow(shape, outline), outlineColour);
  Fill(shape, paint);
}

void Canvas::Glow(glm::vec2 centre, float radius, glm::vec4 colour, Blend blend) {
  Fill(Circle(centre, radius), Paint([=](glm::vec2 p) {
         // Squaring t softens the fall: halfway out a quarter of the alpha is left.
         const float t = std::clamp(1 - glm::length(p - centre) / radius, 0.0f, 1.0f);
         return WithAlpha(colour, colour.a * t * t);
       }),
       blend);
}

void Canvas::Rim(glm::vec4 colour, float width) {
  const int reach = static_cast<int>(std::ceil(width));
  std::vector<float> halo(pixels_.size(), 0.0f);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      float strongest = 0;
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
          // Dividing by width + 1 keeps some strength at the full width: for width 4, fade there
          // is 1 - 0.8 * 0.8 = 0.36.
          const float along = std::sqrt(float(dx * dx + dy * dy)) / (width + 1);
          const float fade = 1 - along * along;  // solid near the shape, soft at the far edge
          // Only the solid body counts, not the soft glows around it.
          const float solid = std::clamp((pixels_[size_t(sy) * width_ + sx].a - 0.45f) / 0.35f, 0.0f, 1.0f);
          if (fade > 0) strongest = std::max(strongest, solid * fade);
        }
      halo[size_t(y) * width_ + x] = strongest * colour.a;
    }
  // The halo is applied in a second pass, since the first reads neighbouring alphas that mustn't
  // include the rim.
  for (size_t i = 0; i < pixels_.size(); ++i) {
    glm::vec4& d = pixels_[i];
    const glm::vec4 under(glm::vec3(colour) * halo[i], halo[i]);
    d = d + under * (1 - d.a);  // the rim goes under what is drawn
  }
}

void Canvas::Clear(glm::vec4 colour) {
  std::fill(pixels_.begin(), pixels_.end(), glm::vec4(glm::vec3(colour) * colour.a, colour.a));
}

void Canvas::Blit(const Canvas& src, glm::ivec2 at) {
  for (int y = 0; y < src.height_; ++y)
    for (int x = 0; x < src.width_; ++x) {
      const int tx = at.x + x, ty = at.y + y;
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      const glm::vec4 s = src.pixels_[size_t(y) * src.width_ + x];
      glm::vec4& d = pixels_[size_t(ty) * width_ + tx];
      d = s + d * (1 - s.a);
    }
}

glm::vec4 Canvas::At(int x, int y) const {
  const glm::vec4 p = pixels_[size_t(y) * width_ + x];
  // Avoids dividing by zero. The coordinates aren't checked, so callers must stay inside the
  // canvas.
  if (p.a <= 0) return glm::vec4(0);
  return glm::vec4(glm::min(glm::vec3(p) / p.a, glm::vec3(1)), p.a);
}

bool Canvas::WritePng(const std::string& file) const {
  std::vector<uint8_t> bytes(size_t(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const glm::vec4 c = At(x, height_ - 1 - y);  // PNG rows run top to bottom
      for (int i = 0; i < 4; ++i)
        bytes[(size_t(y) * width_ + x) * 4 + i] = uint8_t(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255));
    }
  return stbi_write_png(file.c_str(), width_, height_, 4, bytes.data(), width_ * 4) != 0;
}

}  // namespace kw::art
