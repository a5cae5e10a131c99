/*
 * Clamps a float pixel rectangle to the canvas and strokes polylines. For a stroke, the points are
 * moved to pixels, and their bounds, grown by half the width, choose the pixel box. Each pixel's
 * distance to the nearest segment, minus half the width, then drives the raster in one colour.
 */
#include "freeset/portrait/pen.h"

#include <array>
#include <limits>
#include <vector>

namespace bk_core::freeset::face {

PixelBox pixel_box(const paint::Canvas& c, float x0, float y0, float x1, float y1) {
  PixelBox b;
  // floor and ceil keep pixels that are only partly covered. Clamping to the canvas gives an empty
  // box (x0 > x1) when the rectangle lies wholly off it.
  b.x0 = std::max<std::int64_t>(0, util::sat<std::int32_t>(std::floor(x0)));
  b.y0 = std::max<std::int64_t>(0, util::sat<std::int32_t>(std::floor(y0)));
  b.x1 = std::min<std::int64_t>(static_cast<std::int64_t>(c.w) - 1, util::sat<std::int32_t>(std::ceil(x1)));
  b.y1 = std::min<std::int64_t>(static_cast<std::int64_t>(c.h) - 1, util::sat<std::int32_t>(std::ceil(y1)));
  return b;
}

void Pen::stroke(std::span<const Pt> points, const Colour& c, float width) {
  const std::size_t n = points.size();
  if (n < 2) return;  // the least distance would be the largest float: nothing to paint
  // Short lists (every stroke of a portrait) stay on the stack.
  std::array<Pt, 32> local;
  std::vector<Pt> heap;
  Pt* P = local.data();
  if (n > local.size()) {
    heap.resize(n);
    P = heap.data();
  }
  const float inf = std::numeric_limits<float>::infinity();
  float lx = inf, ly = inf, hx = -inf, hy = -inf;
  for (std::size_t i = 0; i < n; ++i) {
    P[i] = Pt{px(points[i].x), py(points[i].y)};
    // NaN coordinates are left out of the bounds; if every point is NaN, lx stays infinite and hx
    // stays negative infinite.
    if (!std::isnan(P[i].x)) {
      lx = std::min(lx, P[i].x);
      hx = std::max(hx, P[i].x);
    }
    if (!std::isnan(P[i].y)) {
      ly = std::min(ly, P[i].y);
      hy = std::max(hy, P[i].y);
    }
  }
  const float hw = width * 0.5f;
  const PixelBox box = pixel_box(canvas, lx - hw - 1.0f, ly - hw - 1.0f, hx + hw + 1.0f, hy + hw + 1.0f);
  if (box.empty()) return;
  auto d = [&](float x, float y) {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < n; ++i) {
      const Pt& a = P[i - 1];
      const float ex = P[i].x - a.x, ey = P[i].y - a.y;
      const float qx = x - a.x, qy = y - a.y;
      // The 1e-6 floor makes a repeated point measure as the distance to that point, and a NaN
      // projection clamps to 0.
      const float t = clamp_nan_low((qx * ex + qy * ey) / std::max(ex * ex + ey * ey, 0.000001f), 0.0f, 1.0f);
      const float rx = qx - t * ex, ry = qy - t * ey;
      const float dd = std::sqrt(rx * rx + ry * ry);
      if (dd < best) best = dd;
    }
    return best - hw;
  };
  raster(box, d, detail::no_shade, [&](std::int64_t, std::int64_t, float, auto&) { return c; });
}

}  // namespace bk_core::freeset::face
