/*
 * Rasterises the canvas primitives into an Ix of palette indices. Each shape first turns its
 * bounding box into clipped, inclusive row and column ranges with span_of, then tests each pixel
 * centre (index + 0.5) against the shape. rod and ball choose each pixel's entry through lit_index
 * from a per-pixel light product d, while line and poly write one fixed index. Pixels are
 * overwritten, never blended, so the order of calls decides what shows.
 */
#include "freeset/sprite/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "freeset/base/util.h"

namespace bk_core::freeset::sprite {
namespace {

// Lines longer than this are cut: no canvas comes near it, and a broken
// coordinate must not spin for billions of samples.
constexpr std::int64_t kMaxLineSteps = std::int64_t{1} << 22;

// An inclusive run of rows or columns. The drawing loops walk it with <=, so an empty run simply
// skips them.
struct Range {
  std::int64_t lo, hi;  // inclusive; empty when lo > hi
};

// Pixels from floor(a) to ceil(b), clipped to 0 .. n - 1; signed, so a
// canvas side of 0 gives an empty range.
Range span_of(float a, float b, std::uint32_t n) {
  // floor and ceil widen the box to whole pixels. Clamping hi to n - 1 in signed 64-bit gives hi =
  // -1 on a side of 0, so the range comes out empty.
  std::int64_t lo = std::max<std::int64_t>(0, util::sat<std::int64_t>(std::floor(a)));
  std::int64_t hi = std::min<std::int64_t>(static_cast<std::int64_t>(n) - 1, util::sat<std::int64_t>(std::ceil(b)));
  return {lo, hi};
}

}  // namespace

// count - 1 is taken in 8 bits, so a count of 0 gives 255 steps, and the sum wraps modulo 256.
// Example: base 225, count 8, k 0.6 gives 225 + round(4.2) = 229.
std::uint8_t ramp_shade(std::uint8_t base, std::uint8_t count, float k) {
  const std::uint8_t x = static_cast<std::uint8_t>(count - 1);
  return static_cast<std::uint8_t>(base + util::round_sat<std::int32_t>(k * static_cast<float>(x)));
}

// Brightness is s = 0.3 + 0.6 max(d, 0) + bias, clamped to [0, 1], then scaled to a ramp step.
// With no bias, a surface facing away still gets 0.3 and a fully lit one 0.9, so the ramp's ends
// appear only when bias pushes s there. Example: d 0.62, count 20 gives 0.672 * 19 = 12.77, step
// 13.
std::uint8_t lit_index(std::uint8_t base, std::uint8_t count, float d, float bias) {
  float s = std::max(d, 0.0f) * 0.6f + 0.3f + bias;
  s = std::clamp(s, 0.0f, 1.0f);
  const std::uint8_t n = static_cast<std::uint8_t>(count - 1);  // a count of 0 acts as 255
  std::int32_t k = util::round_sat<std::int32_t>(s * static_cast<float>(n));
  // The clamp keeps k within 0..255 for the 8-bit add. The add itself may still wrap: base 40 with
  // count 0 and bias 1 gives 39.
  k = std::clamp(k, 0, 255);
  return static_cast<std::uint8_t>(base + k);
}

Ix Ix::make(std::uint32_t w, std::uint32_t h) {
  Ix ix;
  ix.w = w;
  ix.h = h;
  // 255 is the transparent index, so a fresh canvas shows nothing.
  ix.px.assign(static_cast<std::size_t>(w) * h, 255);
  return ix;
}

void Ix::set(std::int64_t x, std::int64_t y, std::uint8_t index) {
  // Off-canvas pixels are dropped, which lets line run past the edges freely.
  if (x < 0 || y < 0 || x >= static_cast<std::int64_t>(w) || y >= static_cast<std::int64_t>(h)) return;
  px[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = index;
}

void Ix::rod(std::uint8_t base, std::uint8_t count, float ax, float ay, float bx, float by, float radius,
             float bias) {
  // The radius is floored at 0.5 so that even a hairline rod covers the pixel centres along its
  // axis.
  const float r = std::max(radius, 0.5f);
  const Range rows = span_of(std::min(ay, by) - r, std::max(ay, by) + r, h);
  const Range cols = span_of(std::min(ax, bx) - r, std::max(ax, bx) + r, w);
  if (rows.lo > rows.hi || cols.lo > cols.hi) return;
  const float dx = bx - ax, dy = by - ay;
  // The floor on q keeps t and u finite when a and b coincide. Then dx = dy = 0, so t, u and
  // across are all 0, and the rod becomes a disc lit flatly at d = 0.62.
  const float q = std::max(dx * dx + dy * dy, 0.0001f);
  const float len = std::sqrt(q);
  const float r2 = r * r;
  // across is the picture-plane part of the light, (-0.48, -0.62), dotted with the segment's unit
  // normal (-dy, dx) / len.
  const float across = 0.48f * dy / len - 0.62f * dx / len;
  for (std::int64_t i = rows.lo; i <= rows.hi; ++i) {
    const float py = (static_cast<float>(i) + 0.5f) - ay;
    for (std::int64_t j = cols.lo; j <= cols.hi; ++j) {
      const float px_ = (static_cast<float>(j) + 0.5f) - ax;
      // t projects the pixel centre onto the segment. The clamp makes points beyond an end measure
      // from that end, which gives the round caps.
      const float t = std::clamp((dx * px_ + dy * py) / q, 0.0f, 1.0f);
      const float ex = px_ - t * dx, ey = py - t * dy;
      if (ex * ex + ey * ey > r2) continue;
      // u is the signed offset from the axis along the same normal, in units of r. d treats the
      // surface normal as (u in the plane, sqrt(1 - u^2) toward the viewer) and lights it against
      // the light's out-of-plane part 0.62.
      const float u = (-dy * px_ + dx * py) / (len * r);
      const float d = std::sqrt(std::max(1.0f - u * u, 0.0f)) * 0.62f + u * across;
      // Indexing px directly stays in bounds because span_of already clipped rows and cols.
      px[static_cast<std::size_t>(i) * w + static_cast<std::size_t>(j)] = lit_index(base, count, d, bias);
    }
  }
}

void Ix::ball(std::uint8_t base, std::uint8_t count, float cx, float cy, float rx, float ry, float bias) {
  // Radii below 0.6 are raised so a tiny ball still covers the pixel centre nearest its middle.
  rx = std::max(rx, 0.6f);
  ry = std::max(ry, 0.6f);
  const Range rows = span_of(cy - ry, cy + ry, h);
  const Range cols = span_of(cx - rx, cx + rx, w);
  for (std::int64_t i = rows.lo; i <= rows.hi; ++i) {
    const float ny = ((static_cast<float>(i) + 0.5f) - cy) / ry;
    for (std::int64_t j = cols.lo; j <= cols.hi; ++j) {
      const float nx = ((static_cast<float>(j) + 0.5f) - cx) / rx;
      if (nx * nx + ny * ny > 1.0f) continue;
      const float nz = std::sqrt(std::max(1.0f - nx * nx - ny * ny, 0.0f));
      // Light (-0.48, -0.62, 0.62): from the upper left and in front, left
      // unnormalised on purpose (its length is 0.9996).
      const float d = nz * 0.62f - 0.48f * nx - 0.62f * ny;
      px[static_cast<std::size_t>(i) * w + static_cast<std::size_t>(j)] = lit_index(base, count, d, bias);
    }
  }
}

void Ix::line(std::uint8_t index, float x0, float y0, float x1, float y1) {
  const float dx = x1 - x0, dy = y1 - y0;
  // n counts the steps along the longer axis; a zero-length line gets n = 1 and sets one pixel
  // twice. Example: 0 to 2.5 gives n = 3, with samples at 0, 0.83, 1.67 and 2.5.
  std::int64_t n = util::sat<std::int64_t>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
  if (n < 2) n = 1;
  n = std::min(n, kMaxLineSteps);
  const float fn = static_cast<float>(n);
  // There are n + 1 samples from t = 0 to t = 1 inclusive, so both ends are set whenever they lie
  // on the canvas.
  for (std::int64_t i = 0; i <= n; ++i) {
    const float t = static_cast<float>(i) / fn;
    set(util::sat<std::int64_t>(std::floor(x0 + dx * t)), util::sat<std::int64_t>(std::floor(y0 + dy * t)), index);
  }
}

void Ix::poly(std::span<const Pt> points, std::uint8_t index) {
  if (points.size() < 3) return;
  float x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
  for (const Pt& p : points) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  const Range rows = span_of(y0, y1, h);
  const Range cols = span_of(x0, x1, w);
  const std::size_t n = points.size();
  // The edges a row crosses and where, worked out once per row: the same
  // expression the even-odd test of each pixel centre compares against.
  std::array<float, 16> small;
  std::vector<float> large;  // only for polygons of more than 16 points
  // A row crosses at most n edges, so n slots are enough. Up to 16 points use the stack array and
  // need no allocation.
  if (n > small.size()) large.resize(n);
  float* const xs = n > small.size() ? large.data() : small.data();
  for (std::int64_t i = rows.lo; i <= rows.hi; ++i) {
    const float Y = static_cast<float>(i) + 0.5f;
    std::size_t m = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const Pt& p = points[k];
      const Pt& q = points[(k + 1) % n];
      // An edge counts only when its ends lie on opposite sides of Y. This skips horizontal edges,
      // counts a vertex exactly on Y once, and ensures q.y - p.y below is never zero.
      if ((p.y > Y) == (q.y > Y)) continue;
      xs[m++] = (q.x - p.x) * (Y - p.y) / (q.y - p.y) + p.x;
    }
    if (m == 0) continue;
    std::uint8_t* row = px.data() + static_cast<std::size_t>(i) * w;
    for (std::int64_t j = cols.lo; j <= cols.hi; ++j) {
      const float X = static_cast<float>(j) + 0.5f;
      bool odd = false;
      // This is the parity of crossings to the right of X. A centre exactly on a crossing is not
      // counted, so centres on a left edge fall inside and centres on a right edge fall outside.
      for (std::size_t k = 0; k < m; ++k) odd ^= X < xs[k];
      if (odd) row[j] = index;
    }
  }
}

}  // namespace bk_core::freeset::sprite
